// Demo files on disk: written whole or not at all, read bounded.
#include "record/DemoFileIo.h"

#include "DemoTestGames.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

DemoFile Demo(const std::string& title)
{
    DemoFile demo;
    demo.title = title;
    demo.record.moveCount = 1;
    // Columns and rows are 0-based, so {3, 2} is column d, row 3.
    demo.record.moves[0] = Move{3, 2}; // d3
    return demo;
}

// TempHome stands in for the user's folders, so DefaultDemoPath resolves under its data home.
// Calling it leaves the Demos folder in place.
TEST(DemoFileIo, TheDefaultPlaceIsMadeInTheUsersDataFolder)
{
    TempHome home;
    const std::filesystem::path path = DefaultDemoPath();
    EXPECT_EQ(path, home.DataHome() / "discora" / "Demos" / "Demo.dcd");
    EXPECT_TRUE(std::filesystem::is_directory(path.parent_path()));
}

// After the old file is replaced, the root holds exactly four entries: the three TempHome folders
// and the file. No temporary file can be left beside it.
TEST(DemoFileIo, SavingReplacesAFileWithoutLeavingPartsBehind)
{
    TempHome home;
    const auto path = home.Root() / "game.dcd";
    std::ofstream(path) << "an older file";
    ASSERT_TRUE(WriteDemoFileAt(path, Demo("new")));

    const auto read = ReadDemoFileAt(path);
    ASSERT_TRUE(read && read->demo);
    EXPECT_EQ(read->demo->title, "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.Root()),
                            std::filesystem::directory_iterator()),
              4); // config, data, tmp and the file
}

// Saving onto a non-empty folder and into a missing folder both fail. The folder survives, the
// good file is unchanged byte for byte, and no name containing ".part-" is left behind.
TEST(DemoFileIo, AFailedSaveLeavesTheGoodFileAsItWas)
{
    TempHome home;
    const auto good = home.Root() / "good.dcd";
    ASSERT_TRUE(WriteDemoFileAt(good, Demo("good")));
    const std::vector<uint8_t> before = ReadBytes(good);

    // A folder where the file should go, and a folder that is not there.
    const auto folder = home.Root() / "taken.dcd";
    std::filesystem::create_directory(folder);
    std::ofstream(folder / "inside") << "x";
    EXPECT_FALSE(WriteDemoFileAt(folder, Demo("other")));
    EXPECT_FALSE(WriteDemoFileAt(home.Root() / "missing" / "x.dcd", Demo("other")));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(ReadBytes(good), before);
    for (const auto& entry : std::filesystem::directory_iterator(home.Root()))
        EXPECT_EQ(entry.path().string().find(".part-"), std::string::npos) << entry.path();
}

// A missing path or a folder gives no result at all. A readable file of the wrong size gives a
// result whose check carries WrongSize.
TEST(DemoFileIo, WhatCannotBeReadIsToldApartFromWhatIsRefused)
{
    TempHome home;
    EXPECT_FALSE(ReadDemoFileAt(home.Root() / "none.dcd"));
    EXPECT_FALSE(ReadDemoFileAt(home.Root()));

    const auto big = home.Root() / "big.dcd";
    std::ofstream(big, std::ios::binary) << std::string(1 << 20, 'x');
    const auto read = ReadDemoFileAt(big);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->check.fault, DemoFault::WrongSize);
}

} // namespace
