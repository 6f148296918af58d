/*
 * Starts the engine tool with command lines and checks its exit code, standard output and standard
 * error. Each test gets its own temporary folder, named from the process id and the test name,
 * where input files and the captured standard error are written. The fixture builds the command
 * line, redirects standard error into a file in that folder and reads the file back after the run.
 * Valid commands must print exact text and exit with 0. Invalid ones must exit with 2 and print a
 * single line on standard error that names the problem.
 */
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

// Runs the built discora-engine through good and bad command lines and reads
// its exit code, standard output and standard error.
namespace {

namespace fs = std::filesystem;

// The tool's output with its standard error, which the tests read apart.
struct EngineRun
{
    // Stays -1 unless the run reports a status.
    int exitCode = -1;
    std::string out;
    std::string err;
};

class EngineToolTest : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("discora-engine-test-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The folder is emptied in TearDown, so files written here last only for one test.
    fs::path WriteFile(const std::string& name, const std::string& text)
    {
        std::ofstream(folder / name, std::ios::binary) << text;
        return folder / name;
    }

    EngineRun Tool(const std::string& arguments)
    {
        const fs::path errFile = folder / "stderr.txt";
        // The redirection is added to the argument text, and each call overwrites stderr.txt, so
        // err holds only this run's standard error.
        const ToolRun tool =
            RunTool(DISCORA_ENGINE_TOOL, arguments + " 2>'" + errFile.string() + "'");
        EngineRun run{tool.status, tool.output, {}};
        std::ifstream in(errFile);
        run.err.assign(std::istreambuf_iterator<char>(in), {});
        return run;
    }

    fs::path folder;
};

const std::string Midgame = "--X-------XOO----XX------XXOOO--X--XO-----OOX------------------- O";
// Black's only move is C1; White has none at all.
const std::string OneMove = "XO" + std::string(62, '-') + " X";
// Same discs as OneMove, but White is to move.
const std::string NoMove = "XO" + std::string(62, '-') + " O";

TEST_F(EngineToolTest, BestPrintsMoveScoreNodesAndTime)
{
    // From the shared vectors: this position at depth 2, tie-break 0 gives C5 0,1,3.
    const EngineRun run = Tool("best 2 0 '" + Midgame + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // An rfind at position 0 is a prefix test, since the node count and time change between runs.
    EXPECT_EQ(run.out.rfind("move=C5 score=0,1,3 nodes=", 0), 0u) << run.out;
    EXPECT_NE(run.out.find(" ms="), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
}

TEST_F(EngineToolTest, BestWithOneOrNoLegalMove)
{
    // Even at depth 9, the only legal move comes back with score "none" and no node count or time.
    EngineRun run = Tool("best 9 0 '" + OneMove + "'");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "move=C1 score=none\n");

    run = Tool("best 9 0 '" + NoMove + "'");
    // Having no legal move exits with 3, which is kept apart from the 2 used for bad input.
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("White has no legal move"), std::string::npos) << run.err;
}

TEST_F(EngineToolTest, VectorsReproduceTheSharedFormat)
{
    std::ifstream shared(std::string(DISCORA_ENGINE_DATA_DIR) + "/vectors.txt");
    std::string expected;
    std::string line;
    // Two positions, depths 1 to 7 and tie-breaks 0 and 1 make 2 × 7 × 2 = 28 lines, which are the
    // first 28 lines of the shared file.
    for (int i = 0; i < 28 && std::getline(shared, line); ++i)
        expected += line + "\n";
    std::ifstream positions(std::string(DISCORA_ENGINE_DATA_DIR) + "/positions.txt");
    std::string first, second;
    std::getline(positions, first);
    std::getline(positions, second);
    // A Windows line end and a blank line are tolerated.
    const fs::path file = WriteFile("positions.txt", first + "\r\n\n" + second + "\n");
    const EngineRun run = Tool("vectors '" + file.string() + "' 1-7 0,1");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, expected);
}

TEST_F(EngineToolTest, PerftCountsEachDepth)
{
    const EngineRun run = Tool("perft 6");
    EXPECT_EQ(run.exitCode, 0);
    // These counts match the start-position counts that PerftTest checks against the rules.
    EXPECT_EQ(run.out, "depth=1 count=4\ndepth=2 count=12\ndepth=3 count=56\n"
                       "depth=4 count=244\ndepth=5 count=1396\ndepth=6 count=8200\n");
}

TEST_F(EngineToolTest, SelfPlayRunsAGameToItsEnd)
{
    const EngineRun run = Tool("selfplay 2");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("1. Black plays "), std::string::npos);
    EXPECT_NE(run.out.find("Game over: "), std::string::npos) << run.out;
}

TEST_F(EngineToolTest, BadInputGivesOneLineOnStandardErrorAndExitCodeTwo)
{
    const fs::path badFile = WriteFile("bad.txt", Midgame + "\n" + "not a position\n");
    const fs::path longLine = WriteFile("long.txt", std::string(100000, 'X') + "\n");
    // The length is passed explicitly because the literal contains a NUL byte.
    const fs::path binary = WriteFile("binary.txt", std::string("\0\x01\xff\n", 4));
    struct Case
    {
        std::string arguments;
        std::string mention; // part of the message naming what was wrong
    };
    const Case cases[] = {
        {"", "no command"},
        {"fly", "unknown command 'fly'"},
        {"best", "best needs"},
        {"best 5 0", "best needs"},
        {"best 0 0 '" + Midgame + "'", "depth"},
        {"best 10 0 '" + Midgame + "'", "'10'"},
        {"best -1 0 '" + Midgame + "'", "depth"},
        {"best 5 2 '" + Midgame + "'", "tie-break"},
        {"best 5 0 '" + Midgame.substr(0, 65) + "'", "66 characters"},
        {"best 5 0 '" + Midgame.substr(0, 64) + " Z'", "side to move"},
        {"best 5 0 'x" + Midgame.substr(1) + "'", "cell A1"},
        {"best 5 0 '" + Midgame.substr(0, 64) + "-O'", "blank"},
        {"vectors", "vectors needs"},
        {"vectors '" + (folder / "missing.txt").string() + "' 1 0", "cannot read"},
        {"vectors '" + folder.string() + "' 1 0", "folder"},
        {"vectors '" + badFile.string() + "' 1 0", "line 2"},
        {"vectors '" + longLine.string() + "' 1 0", "line 1"},
        {"vectors '" + binary.string() + "' 1 0", "line 1"},
        {"vectors '" + badFile.string() + "' 0-3 0", "depths"},
        {"vectors '" + badFile.string() + "' 7-2 0", "depths"},
        {"vectors '" + badFile.string() + "' 1, 0", "depths"},
        {"vectors '" + badFile.string() + "' 1 0,3", "tie-breaks"},
        {"perft", "perft needs"},
        {"perft 13", "perft depth"},
        {"perft x", "perft depth"},
        {"selfplay 10", "level"},
        {"selfplay", "selfplay needs"},
    };
    for (const Case& c : cases) {
        const EngineRun run = Tool(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_NE(run.err.find(c.mention), std::string::npos) << c.arguments << "\n" << run.err;
        // Exactly one newline means the whole complaint sits on a single line.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.arguments;
    }
}

} // namespace
