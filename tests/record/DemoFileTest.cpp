// The recorded-game file: its bytes, what it reads back, and the files it
// refuses whole.
#include "record/DemoFile.h"

#include "DemoReaderExercise.h"
#include "DemoTestGames.h"

#include "settings/RecordFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <string>
#include <vector>

namespace {

// Reads move pairs such as "e6": the letter maps to column 0..7 and the digit to row 0..7, so "e6"
// becomes Move{4, 5}. A trailing unpaired character is ignored.
DemoRecord RecordOf(std::string_view moves, int firstSide = BlackSide)
{
    DemoRecord record;
    record.firstSide = firstSide;
    for (std::size_t i = 0; i + 1 < moves.size(); i += 2) {
        const Move move{moves[i] - 'a', moves[i + 1] - '1'};
        record.moves[static_cast<std::size_t>(record.moveCount++)] = move;
    }
    return record;
}

DemoFile DemoOf(std::string_view moves)
{
    DemoFile demo;
    demo.title = "Title";
    demo.credits = "Credits";
    demo.comment = "Comment";
    demo.record = RecordOf(moves);
    return demo;
}

// Copies the fixed-size file bytes into a vector so a test can shorten or lengthen them.
std::vector<uint8_t> Bytes(const DemoFileBytes& bytes)
{
    return {bytes.begin(), bytes.end()};
}

TEST(DemoFile, ASixtyMoveGameFillsTheLayout)
{
    DemoFile demo = DemoOf(FullGame);
    demo.title = std::string(32, 'T');
    demo.credits = "Kelvane";
    demo.comment = "first line\nsecond line";
    const DemoFileBytes bytes = EncodeDemoFile(demo);

    ASSERT_EQ(bytes.size(), 1197u);
    // A 32-byte title fills its field with no terminator.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 32), std::string(32, 'T'));
    EXPECT_EQ(GetText(bytes, 32, 128), "Kelvane");
    EXPECT_EQ(GetText(bytes, 160, 512), "first line\r\nsecond line");
    // Every byte after a text is zero.
    EXPECT_TRUE(
        std::all_of(bytes.begin() + 32 + 7, bytes.begin() + 160, [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(bytes.begin() + 160 + 23, bytes.begin() + 672,
                            [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(bytes[672], 0);
    EXPECT_EQ(GetInt32(bytes, 673), 60);
    EXPECT_EQ(GetInt32(bytes, 677), 4); // e6: column E
    EXPECT_EQ(GetInt32(bytes, 681), 5); // row 6
    // Entries past the move count, 60 to 63 here, are written as zeros.
    for (std::size_t entry = 60; entry < 64; ++entry) {
        EXPECT_EQ(GetInt32(bytes, 677 + 8 * entry), 0) << entry;
        EXPECT_EQ(GetInt32(bytes, 681 + 8 * entry), 0) << entry;
    }
    EXPECT_EQ(GetInt32(bytes, 1189), BlackSide);
    EXPECT_EQ(GetInt32(bytes, 1193), 0);

    const DemoReadResult read = ReadDemoFile(bytes);
    ASSERT_TRUE(read.check.ok()) << DemoFaultText(read.check);
    EXPECT_EQ(read.demo->title, demo.title);
    EXPECT_EQ(read.demo->credits, demo.credits);
    EXPECT_EQ(read.demo->comment, demo.comment);
    EXPECT_EQ(read.demo->record, demo.record);
    EXPECT_FALSE(read.demo->alternativeStart);
    // finalBoard is the board after the reader replays every move, and the disc counts come from
    // it.
    const DiscCounts counts = CountDiscs(read.check.finalBoard);
    EXPECT_EQ(counts.black, 28);
    EXPECT_EQ(counts.white, 36);
}

// Examples of accepted games: the wipe-out ends 13 to 0 after nine moves, and no moves leaves the
// 2 to 2 start. A lone f4 gives Black 4 to 1 from the alternative start with Black first, or White
// 4 to 1 from the normal start with White first.
TEST(DemoFile, GamesThatPassOrEndEarlyOrStartDifferentlyAreAccepted)
{
    struct Case
    {
        const char* name;
        std::string moves;
        bool alternativeStart;
        int firstSide;
        int black, white;
    };
    // The alternative start mirrors the normal one, so White opening there
    // with the colours swapped plays the same game.
    const std::vector<Case> cases = {
        {"passes", GameWithPasses, false, BlackSide, 38, 26},
        {"wipe-out", ShortGame, false, BlackSide, 13, 0},
        {"no moves", "", false, WhiteSide, 2, 2},
        {"alternative start", "f4", true, BlackSide, 4, 1},
        {"white first", "f4", false, WhiteSide, 1, 4},
    };
    for (const Case& c : cases) {
        DemoFile demo = DemoOf(c.moves);
        demo.alternativeStart = c.alternativeStart;
        demo.record.firstSide = c.firstSide;
        const DemoReadResult read = ReadDemoFile(EncodeDemoFile(demo));
        ASSERT_TRUE(read.check.ok()) << c.name << ": " << DemoFaultText(read.check);
        EXPECT_EQ(read.demo->alternativeStart, c.alternativeStart) << c.name;
        const DiscCounts counts = CountDiscs(read.check.finalBoard);
        EXPECT_EQ(counts.black, c.black) << c.name;
        EXPECT_EQ(counts.white, c.white) << c.name;
    }
}

// Each case damages a copy of a sound 60-move file. The reader must refuse it whole with the given
// fault and 1-based move number (0 when no move is at fault). Entry 9 is move 10 and entry 59 is
// move 60.
TEST(DemoFile, DamagedAndForeignFilesAreRefusedWhole)
{
    struct Case
    {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        DemoFault fault;
        int moveNumber;
    };
    const std::vector<Case> cases = {
        {"empty", [](auto& b) { b.clear(); }, DemoFault::WrongSize, 0},
        {"one byte short", [](auto& b) { b.pop_back(); }, DemoFault::WrongSize, 0},
        {"one byte long", [](auto& b) { b.push_back(0); }, DemoFault::WrongSize, 0},
        {"count 61", [](auto& b) { PutInt32(b, 673, 61); }, DemoFault::MoveCount, 0},
        {"count 64", [](auto& b) { PutInt32(b, 673, 64); }, DemoFault::MoveCount, 0},
        {"count -1", [](auto& b) { PutInt32(b, 673, -1); }, DemoFault::MoveCount, 0},
        {"first side 2", [](auto& b) { PutInt32(b, 1189, 2); }, DemoFault::FirstSide, 0},
        {"first side -1", [](auto& b) { PutInt32(b, 1189, -1); }, DemoFault::FirstSide, 0},
        {"column 8", [](auto& b) { PutInt32(b, 677 + 8 * 9, 8); }, DemoFault::OffBoard, 10},
        {"row -1", [](auto& b) { PutInt32(b, 681 + 8 * 59, -1); }, DemoFault::OffBoard, 60},
        // The 31st move played on a square that is already taken.
        {"illegal move in the middle",
         [](auto& b) {
             // Puts entry 30 on e6, the first move's square, so move 31 lands on a taken square.
             PutInt32(b, 677 + 8 * 30, 4);
             PutInt32(b, 681 + 8 * 30, 5);
         },
         DemoFault::IllegalMove, 31},
        // The right squares, but White moving first.
        {"wrong first side", [](auto& b) { PutInt32(b, 1189, WhiteSide); }, DemoFault::IllegalMove,
         1},
        // The board reads as the alternative start, where e6 encloses nothing.
        {"wrong start", [](auto& b) { b[672] = 7; }, DemoFault::IllegalMove, 1},
    };
    const std::vector<uint8_t> good = Bytes(EncodeDemoFile(DemoOf(FullGame)));
    ASSERT_TRUE(ReadDemoFile(good).check.ok());
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        const DemoReadResult read = ReadDemoFile(bytes);
        EXPECT_EQ(read.check.fault, c.fault) << c.name;
        EXPECT_EQ(read.check.moveNumber, c.moveNumber) << c.name;
        // A refused file carries no demo, and its message must have its number filled in, shown
        // between spaces.
        EXPECT_FALSE(read.demo.has_value()) << c.name;
        const std::string text = DemoFaultText(read.check);
        EXPECT_FALSE(text.empty()) << c.name;
        EXPECT_EQ(text.find("%d"), std::string::npos) << c.name << ": " << text;
        if (c.moveNumber > 0) {
            EXPECT_NE(text.find(" " + std::to_string(c.moveNumber) + " "), std::string::npos)
                << c.name << ": " << text;
        }
    }
}

// ShortGame ends in a wipe-out at move 9, so a tenth move is refused.
TEST(DemoFile, AMoveAfterTheEndOfTheGameIsRefused)
{
    DemoFile demo = DemoOf(std::string(ShortGame) + "a1");
    const DemoReadResult read = ReadDemoFile(EncodeDemoFile(demo));
    EXPECT_EQ(read.check.fault, DemoFault::IllegalMove);
    EXPECT_EQ(read.check.moveNumber, 10);
}

// A text field that is valid UTF-8 is kept as it is; otherwise each byte is read as Windows-1252.
// Byte 0x81 has no character there and becomes U+FFFD. The overlong pair C0 AF is not valid UTF-8,
// so the whole field falls back to Windows-1252.
TEST(DemoFile, OldWindowsTextsAreReadAsWindows1252)
{
    struct Case
    {
        std::string stored;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"Caf\xE9 \x80 5\xB0", "Caf\u00E9 \u20AC 5\u00B0"},
        {"\x93quoted\x94 \x81", "\u201Cquoted\u201D \uFFFD"},
        {"K\xC3\xA4se", "K\u00E4se"},                 // UTF-8 stays as it is
        {"over\xC0\xAFlong", "over\u00C0\u00AFlong"}, // not UTF-8 after all
    };
    for (const Case& c : cases) {
        DemoFileBytes bytes = EncodeDemoFile(DemoOf(FullGame));
        // Blanks all three text fields and writes the stored text into the title and the comment,
        // leaving the credits empty.
        std::fill(bytes.begin(), bytes.begin() + 672, uint8_t{0});
        std::copy(c.stored.begin(), c.stored.end(), bytes.begin());
        std::copy(c.stored.begin(), c.stored.end(), bytes.begin() + 160);
        const DemoReadResult read = ReadDemoFile(bytes);
        ASSERT_TRUE(read.check.ok());
        EXPECT_EQ(read.demo->title, c.shown);
        EXPECT_EQ(read.demo->comment, c.shown);
    }
}

// Texts are cut to their field without splitting a character or a line break. The 33-byte title
// loses its 2-byte "ä", and the credits keep 128 bytes. The comment's "\n" would take bytes 511
// and 512 of a 512-byte field, so the text stops before it.
TEST(DemoFile, TextsAreCutBetweenCharactersAndLineBreaks)
{
    DemoFile demo = DemoOf(FullGame);
    demo.title = std::string(31, 'a') + "\u00E4"; // 33 bytes
    demo.credits = std::string(200, 'c');
    demo.comment = std::string(511, 'x') + "\ny";
    const DemoReadResult read = ReadDemoFile(EncodeDemoFile(demo));
    ASSERT_TRUE(read.check.ok());
    EXPECT_EQ(read.demo->title, std::string(31, 'a'));
    EXPECT_EQ(read.demo->credits, std::string(128, 'c'));
    EXPECT_EQ(read.demo->comment, std::string(511, 'x'));

    // A line break counts as 2 bytes, so "a\nb" needs 4. FitDemoText("ab\ncd", 3) cannot keep the
    // break and gives "ab"; "ää" needs 4 bytes, so 3 keeps one "ä".
    EXPECT_EQ(DemoTextSize("a\nb"), 4u);
    EXPECT_EQ(FitDemoText("ab\ncd", 3), "ab");
    EXPECT_EQ(FitDemoText("ab\ncd", 4), "ab\n");
    EXPECT_EQ(FitDemoText("ab\ncd", 5), "ab\nc");
    EXPECT_EQ(FitDemoText("\u00E4\u00E4", 3), "\u00E4");
}

// Every input the fuzzer kept goes through the same reader again here; the
// sound games among them are accepted.
TEST(DemoFile, ReplaysTheFuzzCorpus)
{
    // ExerciseDemoReader aborts on an accepted but unsound game. The count of accepted files must
    // be positive, so the corpus holds at least one sound game.
    const char* source = std::getenv("DISCORA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    int files = 0;
    int accepted = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(source) /
                                                                 "tests/record/demo-corpus")) {
        const std::vector<uint8_t> bytes = ReadBytes(entry.path());
        accepted += ExerciseDemoReader(bytes.data(), bytes.size()) ? 1 : 0;
        ++files;
    }
    EXPECT_GT(files, 0);
    EXPECT_GT(accepted, 0);
}

} // namespace
