// discora-demo run as a user runs it: files made from move lists, shown,
// and refused like the game refuses them.
#include "record/DemoFile.h"

#include "DemoTestGames.h"
#include "settings/RecordFields.h"
#include "support/TempHome.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Standard error joins the output only when the arguments say so ("2>&1").
ToolRun RunTool(const std::string& arguments)
{
    // Passes the tool path DISCORA_DEMO_TOOL to the shared runner. Redirections such as "> file"
    // and "2>&1" in the arguments take effect, so they go through a shell.
    return ::RunTool(DISCORA_DEMO_TOOL, arguments);
}

std::string Quoted(const std::filesystem::path& path)
{
    // Single quotes keep a path with blanks as one shell word.
    return "'" + path.string() + "'";
}

// make writes the file to standard output, which is redirected into the file. show prints one
// labelled field per line, with comment lines after the first indented by 10 spaces.
TEST(DemoTool, MakeThenShowGivesTheGameBack)
{
    TempHome home;
    const auto file = home.Root() / "game.dcd";
    const ToolRun made = RunTool("make --title 'Passes' --credits 'K. Elvane' --comment 'a\nb' '" +
                                 std::string(GameWithPasses) + "' > " + Quoted(file));
    ASSERT_EQ(made.status, 0);

    const std::vector<uint8_t> bytes = ReadBytes(file);
    ASSERT_EQ(bytes.size(), DemoFileSize);
    EXPECT_EQ(GetInt32(bytes, 673), 60);
    EXPECT_EQ(GetInt32(bytes, 1189), BlackSide);
    EXPECT_EQ(GetText(bytes, 160, 512), "a\r\nb");
    const DemoReadResult read = ReadDemoFile(bytes);
    ASSERT_TRUE(read.check.ok());
    EXPECT_EQ(read.demo->title, "Passes");

    const ToolRun shown = RunTool("show " + Quoted(file));
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.output, "Title:    Passes\n"
                            "Credits:  K. Elvane\n"
                            "Comment:  a\n"
                            "          b\n"
                            "Start:    normal\n"
                            "First:    black\n"
                            "Moves:    " +
                                std::string(GameWithPasses) +
                                " (60)\n"
                                "Score:    black 38, white 26\n");

    // Upper case and separators read the same; the alternative start is kept.
    const auto other = home.Root() / "other.dcd";
    // Upper case letters, commas and blanks in the move list are accepted and normalised, so "F4,
    // c3 " shows as f4c3.
    ASSERT_EQ(RunTool("make --alternative 'F4, c3 ' > " + Quoted(other)).status, 0);
    const ToolRun alternative = RunTool("show " + Quoted(other));
    EXPECT_NE(alternative.output.find("Start:    alternative\n"), std::string::npos);
    EXPECT_NE(alternative.output.find("Moves:    f4c3 (2)\n"), std::string::npos);
}

// Escape, BEL, tab and carriage return from a file each print as "?". A line feed in the comment
// starts a new indented line instead.
TEST(DemoTool, ShowsControlCharactersOfAFileAsQuestionMarks)
{
    TempHome home;
    DemoFile demo;
    demo.title = "\x1b]0;owned\x07Red";
    demo.credits = "tab\there";
    demo.comment = "one\ntwo\r\x1b[2J";
    const auto file = home.Root() / "escapes.dcd";
    const DemoFileBytes bytes = EncodeDemoFile(demo);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));

    const ToolRun shown = RunTool("show " + Quoted(file));
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.output.substr(0, shown.output.find("Start:")), "Title:    ?]0;owned?Red\n"
                                                                   "Credits:  tab?here\n"
                                                                   "Comment:  one\n"
                                                                   "          two??[2J\n");

    // The C1 controls too, such as the one-character CSI (U+009B); the
    // letters beside them, "é" and "ÿ" included, stay.
    demo.title = "\xC2\x9B"
                 "2J\xC2\x80\xC2\x9F\xC3\xA9\xC3\xBF";
    // Each 2-byte C1 control becomes a single "?", so U+009B then "2J" shows as "?2J".
    const DemoFileBytes c1 = EncodeDemoFile(demo);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(c1.data()), static_cast<std::streamsize>(c1.size()));
    const ToolRun c1Shown = RunTool("show " + Quoted(file));
    EXPECT_EQ(c1Shown.output.substr(0, c1Shown.output.find('\n')),
              "Title:    ?2J??\xC3\xA9\xC3\xBF");
}

// Failures at run time exit with 1 and misuse exits with 2, with one message on standard error.
// Writing to /dev/full fails with ENOSPC, so output errors are reported too.
TEST(DemoTool, SaysWhatWentWrong)
{
    TempHome home;
    const auto good = home.Root() / "good.dcd";
    ASSERT_EQ(RunTool("make d3c5 > " + Quoted(good)).status, 0);
    const auto folder = home.Root() / "folder.dcd";
    std::filesystem::create_directory(folder);
    const auto missing = home.Root() / "missing.dcd";
    struct Case
    {
        std::string arguments;
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"show " + Quoted(missing) + " 2>&1", 1,
         "discora-demo: cannot read " + missing.string() + ": no such file\n"},
        {"show " + Quoted(folder) + " 2>&1", 1,
         "discora-demo: cannot read " + folder.string() + ": it is a folder\n"},
        {"show /dev/null 2>&1", 1,
         "discora-demo: cannot read /dev/null: it is not a regular file\n"},
        {"show " + Quoted(good) + " 2>&1 >/dev/full", 1,
         "discora-demo: cannot write the output: No space left on device\n"},
        {"make d3c5 2>&1 >/dev/full", 1,
         "discora-demo: cannot write the output: No space left on device\n"},
        {"make d3 c5 2>&1 >/dev/null", 2,
         "discora-demo: the moves are one argument; quote a list with blanks in it, as in "
         "\"d3 c5\"\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(run.output, c.message) << c.arguments;
    }

    // Whoever may read every file cannot see this one refused.
    if (::geteuid() == 0)
        return;
    const auto locked = home.Root() / "locked.dcd";
    std::filesystem::copy_file(good, locked);
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const ToolRun run = RunTool("show " + Quoted(locked) + " 2>&1");
    EXPECT_EQ(run.output, "discora-demo: cannot read " + locked.string() + ": Permission denied\n");
}

TEST(DemoTool, RefusesWhatTheGameRefuses)
{
    TempHome home;
    const auto good = home.Root() / "good.dcd";
    ASSERT_EQ(RunTool("make d3c5 > " + Quoted(good)).status, 0);
    std::vector<uint8_t> bytes = ReadBytes(good);
    // Row 8 is off the board, so move 1 is at fault.
    PutInt32(bytes, 681, 8); // the first move's row
    const auto damaged = home.Root() / "damaged.dcd";
    std::ofstream(damaged, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const auto foreign = home.Root() / "foreign.dcd";
    std::ofstream(foreign) << "not a demo";

    struct Case
    {
        std::string arguments;
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"show " + Quoted(damaged), 1,
         "discora-demo: " + damaged.string() +
             ": The demo file is damaged: move 1 is not on the board.\n"},
        {"show " + Quoted(foreign), 1,
         "discora-demo: " + foreign.string() +
             ": This is not a demo file: a demo file is exactly 1197 bytes long.\n"},
        {"make d3c5a1", 1, "discora-demo: move 3 (a1) is not a legal move\n"},
        {"make d3c5d3", 1, "discora-demo: move 3 (d3) is not a legal move\n"},
        {"make d3i5", 1, "discora-demo: move 2: \"i5\" is not a square a1 to h8\n"},
        {"make d3c", 1, "discora-demo: move 2: \"c\" is not a square a1 to h8\n"},
        {"make --title 123456789012345678901234567890123 d3", 2,
         "discora-demo: the text of --title is longer than 32 bytes\n"},
    };
    for (const Case& c : cases) {
        // Standard output is discarded and only standard error is kept for the message.
        const ToolRun run = RunTool(c.arguments + " 2>&1 >/dev/null");
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(run.output, c.message) << c.arguments;
    }
}

// --help prints the usage on standard output and exits with 0. No command, show without a file and
// make without moves each exit with 2.
TEST(DemoTool, AnswersHelpAndExplainsItsUse)
{
    const ToolRun help = RunTool("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("usage: discora-demo show FILE\n", 0), 0u);
    EXPECT_EQ(RunTool("2>/dev/null").status, 2);
    EXPECT_EQ(RunTool("show 2>/dev/null").status, 2);
    EXPECT_EQ(RunTool("make 2>/dev/null").status, 2);
}

} // namespace
