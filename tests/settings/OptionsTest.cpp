/*
 * Checks LoadOptions and SaveOptions for a player's four integer options and board name. Reading
 * goes in the order ShowMoves, MarkLast, AltStartPos, Sound and stops at the first value that is
 * missing or not an integer. A flag already read keeps its new value, and the call returns false.
 * Only a full read of the four integers returns true and calls the window's toggles. Board is
 * optional: when it is missing or of the wrong type, the current name is kept.
 */
#include "settings/Options.h"
#include "settings/Registry.h"

#include "support/MessageBoxRecorder.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

// Built when used: the base path is a program-wide text of another file.
std::string PlayerKeyPath()
{
    // The base path is a program-wide text of another file, so the full key path is built on each
    // call rather than at static initialisation.
    return RegistryBasePath + "Player1";
}

class OptionsTest : public ::testing::Test
{
protected:
    // The toggles flip the fixture's flags and note their names, so tests can check both the
    // flags' final values and the order in which the toggles ran.
    OptionsTest()
    {
        // Toggles as the window's: flip the flag, and note which ran.
        toggles.sound = [this] { Toggle("Sound", flags.sound); };
        toggles.markLast = [this] { Toggle("MarkLast", flags.markLast); };
        toggles.showMoves = [this] { Toggle("ShowMoves", flags.showMoves); };
        toggles.altStartPos = [this] { Toggle("AltStartPos", flags.altStartPos); };
    }

    void Toggle(const std::string& name, uint8_t& flag)
    {
        flag = !flag;
        toggled.push_back(name);
    }

    // Creates the player key if needed and writes each pair as an integer value.
    void Store(std::initializer_list<std::pair<const char*, int32_t>> values)
    {
        CRegistry registry;
        registry.OpenKey(PlayerKeyPath(), true);
        for (const auto& [name, value] : values)
            registry.WriteInteger(name, value);
    }

    TempHome home;
    MessageBoxRecorder boxes;
    // The defaults are sound on and the other three flags off, as the first test checks.
    OptionFlags flags;
    std::string board = "Default.bmp";
    OptionToggles toggles;
    std::vector<std::string> toggled;
};

TEST_F(OptionsTest, FreshPlayerKeepsTheDefaultsAndSavesThem)
{
    // With no key at all, nothing is read: the call returns false and runs no toggles.
    EXPECT_FALSE(LoadOptions("Player1", flags, board, toggles));
    EXPECT_EQ(flags.sound, 1);
    EXPECT_EQ(flags.showMoves + flags.markLast + flags.altStartPos, 0);
    EXPECT_TRUE(toggled.empty());
    EXPECT_TRUE(boxes.Messages().empty());

    ASSERT_TRUE(SaveOptions("Player1", flags, board));
    CRegistryDatabase database;
    const auto key = database.FindKey(CRegistryDatabase::RootKey, PlayerKeyPath());
    ASSERT_TRUE(key);
    const auto values = database.Values(*key);
    // A save always writes all five values, in the load order with Board last. Sound is four
    // little-endian bytes, and Board is a string stored with its NUL.
    ASSERT_EQ(values.size(), 5u);
    const char* names[] = {"ShowMoves", "MarkLast", "AltStartPos", "Sound", "Board"};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(values[i].name, names[i]); // written in this order
    EXPECT_EQ(values[3].value.data, (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(values[4].value.type, REG_SZ);
    EXPECT_EQ(values[4].value.data,
              (std::vector<uint8_t>{'D', 'e', 'f', 'a', 'u', 'l', 't', '.', 'b', 'm', 'p', 0}));
}

TEST_F(OptionsTest, MissingValueStopsTheReadingThere)
{
    Store({{"ShowMoves", 1}, {"AltStartPos", 1}, {"Sound", 0}});
    {
        CRegistry registry;
        registry.OpenKey(PlayerKeyPath(), true);
        registry.WriteString("Board", "Wood.bmp");
    }
    // MarkLast is missing, so only ShowMoves is taken. AltStartPos, Sound and Board are stored but
    // are not reached.
    EXPECT_FALSE(LoadOptions("Player1", flags, board, toggles));
    EXPECT_EQ(flags.showMoves, 1);
    EXPECT_EQ(flags.altStartPos, 0);
    EXPECT_EQ(flags.sound, 1);
    EXPECT_EQ(board, "Default.bmp");
    EXPECT_TRUE(toggled.empty());
}

TEST_F(OptionsTest, WrongTypeStopsTheReadingToo)
{
    Store({{"ShowMoves", 1}});
    CRegistry registry;
    registry.OpenKey(PlayerKeyPath(), true);
    // A string where an integer is expected stops the reading just like a missing value, and shows
    // no box.
    registry.WriteString("MarkLast", "1");
    EXPECT_FALSE(LoadOptions("Player1", flags, board, toggles));
    EXPECT_EQ(flags.showMoves, 1);
    EXPECT_EQ(flags.markLast, 0);
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(OptionsTest, FullReadSetsEveryOptionAndRefreshesTheMenu)
{
    Store({{"ShowMoves", 1}, {"MarkLast", 0}, {"AltStartPos", 1}, {"Sound", 5}});
    CRegistry registry;
    registry.OpenKey(PlayerKeyPath(), true);
    registry.WriteString("Board", "Marble.bmp");
    ASSERT_TRUE(LoadOptions("Player1", flags, board, toggles));
    EXPECT_EQ(flags.showMoves, 1);
    EXPECT_EQ(flags.markLast, 0);
    EXPECT_EQ(flags.altStartPos, 1);
    EXPECT_EQ(flags.sound, 1); // 5 reads as on ...
    EXPECT_EQ(board, "Marble.bmp");
    // Each toggle runs twice, so after a full read the flags keep the values read from the store
    // while the menu is still refreshed.
    EXPECT_EQ(toggled,
              (std::vector<std::string>{"Sound", "Sound", "MarkLast", "MarkLast", "ShowMoves",
                                        "ShowMoves", "AltStartPos", "AltStartPos"}));
    ASSERT_TRUE(SaveOptions("Player1", flags, board));
    // The registry object is still open at the player key, so it reads the value that SaveOptions
    // has just written.
    EXPECT_EQ(registry.ReadInteger("Sound"), 1); // ... and is written back as 1
}

TEST_F(OptionsTest, BoardName)
{
    Store({{"ShowMoves", 0}, {"MarkLast", 0}, {"AltStartPos", 0}, {"Sound", 1}});
    // Missing "Board": the name stays as it was.
    board = "Kept.bmp";
    // A load without Board still succeeds, because Board is not one of the four values that decide
    // the result.
    ASSERT_TRUE(LoadOptions("Player1", flags, board, toggles));
    EXPECT_EQ(board, "Kept.bmp");
    // An empty one gives the lower-case default.
    CRegistry registry;
    registry.OpenKey(PlayerKeyPath(), true);
    registry.WriteString("Board", "");
    ASSERT_TRUE(LoadOptions("Player1", flags, board, toggles));
    EXPECT_EQ(board, "default.bmp");
    // A "Board" of the wrong type is read silently as missing.
    registry.WriteInteger("Board", 3);
    board = "Kept.bmp";
    ASSERT_TRUE(LoadOptions("Player1", flags, board, toggles));
    EXPECT_EQ(board, "Kept.bmp");
}

} // namespace
