/*
 * Checks the 1760-byte saved-game record: the offset of each field in EncodeSavedGame's output,
 * the SaveGame and LoadGame round trip through the player's registry key, the refusal of damaged
 * or wrongly sized records, and the clock-text helpers. Each test gets a private home directory
 * and a recorder of message boxes, so it can check both what reaches the store and that a refusal
 * shows nothing. StoreRaw and StoredValue go to the store directly rather than through the code
 * under test. This lets a test plant any bytes, or compare the stored bytes before and after a
 * call.
 */
#include "record/SavedGame.h"

#include "Game/Game.h"
#include "settings/Registry.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Reads four bytes as a little-endian signed integer: 05 00 00 00 gives 5, and FF FF FF FF gives
// -1 through the final cast.
int32_t Int32At(const SavedGameRecord& record, std::size_t offset)
{
    uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(record[offset + i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

// Writes the value low byte first, the inverse of Int32At, so a test can put one bad field into an
// otherwise good record.
void PutInt32At(SavedGameRecord& record, std::size_t offset, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        record[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

class SavedGameTest : public ::testing::Test
{
protected:
    // Creates the Player1 key when it is missing and stores the bytes as they are, whatever their
    // length; the size checks depend on this to plant 0, 1759 or 1761 bytes.
    void StoreRaw(std::span<const uint8_t> bytes)
    {
        CRegistry registry;
        registry.OpenKey(RegistryBasePath + std::string("Player1"), true);
        registry.WriteBinary("SavedGame", bytes);
    }

    // Gives nullopt when the key or the value is absent, so a test can tell "nothing stored" apart
    // from any stored bytes.
    std::optional<std::vector<uint8_t>> StoredValue()
    {
        CRegistryDatabase database;
        const auto key =
            database.FindKey(CRegistryDatabase::RootKey, RegistryBasePath + std::string("Player1"));
        if (!key)
            return std::nullopt;
        const auto value = database.ReadValue(*key, "SavedGame");
        return value ? std::optional(value->data) : std::nullopt;
    }

    // A game some moves in, with the local player (White) to move.
    void PlayAFewMoves(CGame& game)
    {
        // Plays the first entry of moves from a new game and sets both clocks, so a later load has
        // a side, a level and clock texts that differ from a fresh game. The ASSERT in this void
        // helper ends only the helper, not the test.
        game.NewGame();
        game.recording = true;
        game.humanSide = WhiteSide;
        game.searchDepth = 6;
        ASSERT_TRUE(game.MakeMove(game.moves[0].x, game.moves[0].y));
        std::strcpy(game.humanClockText, "01:15");
        std::strcpy(game.opponentClockText, "00:42");
    }

    TempHome home;
    MessageBoxRecorder boxes;
};

TEST_F(SavedGameTest, EveryFieldAtItsOffset)
{
    CGame game;
    game.humanSide = 1;
    game.searchDepth = 7;
    game.board.sideToMove = 1;
    game.board.cells[0] = 2;
    game.board.cells[63] = 1;
    game.previousBoard.sideToMove = 1;
    game.previousBoard.cells[1] = 2;
    game.changedCells[2] = 1;
    game.changedCells[63] = 2;
    game.moveCount = 3;
    game.moves[0] = {4, 5};
    game.moves[47] = {6, 7};
    game.demoRecord.moveCount = 2;
    game.demoRecord.moves[0] = {2, 3};
    game.demoRecord.moves[63] = {1, 7};
    game.demoRecord.firstSide = 1;
    game.demoRecord.playbackIndex = 9;
    game.computerMove = {3, 4};
    game.computerMoveReady = true;
    game.alternativeStart = true;
    std::strcpy(game.humanClockText, "12:34");
    std::strcpy(game.opponentClockText, "56:07");
    game.blackCount = 11;
    game.whiteCount = 12;
    game.randomTieBreak = true;
    game.status = BlackPassed;
    game.recording = true;

    // Each row is an offset and the 32-bit value expected there. Several offsets are derived from
    // the layout: board cell 63 is 20 + 63*4 = 272, and moves[47] is 800 + 47*8 = 1176. The second
    // recorded list starts at 1188, so its entry 63 is 1188 + 63*8 = 1692. Offsets this test sets
    // nothing for must read 0, and BlackPassed is stored as 5.
    const SavedGameRecord r = EncodeSavedGame(game);
    const std::pair<std::size_t, int32_t> fields[] = {
        {0, 0},
        {4, 0},
        {8, 1},
        {12, 7},
        {16, 1},
        {20, 2},
        {16 + 4 + 252, 1},
        {276, 1},
        {276 + 8, 2},
        {536, 0},
        {540 + 8, 1},
        {540 + 252, 2},
        {796, 3},
        {800, 4},
        {804, 5},
        {800 + 376, 6},
        {800 + 380, 7},
        {1184, 2},
        {1188, 2},
        {1192, 3},
        {1188 + 504, 1},
        {1188 + 508, 7},
        {1700, 1},
        {1704, 9},
        {1708, 3},
        {1712, 4},
        {1732, 11},
        {1736, 12},
        {1744, 0},
        {1748, 0},
        {1752, 5},
    };
    for (const auto& [offset, value] : fields)
        EXPECT_EQ(Int32At(r, offset), value) << offset;
    // Single-byte fields and six-byte clock texts sit between 1716 and 1731. Bytes 1730 and 1731
    // must be zero before the 32-bit counts start at 1732.
    EXPECT_EQ(r[1716], 1);
    EXPECT_EQ(r[1717], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[1718]), 6), std::string("12:34\0", 6));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[1724]), 6), std::string("56:07\0", 6));
    EXPECT_EQ(r[1730], 0);
    EXPECT_EQ(r[1731], 0);
    EXPECT_EQ(r[1740], 1);
    // The flag at 1740 and the one at 1756 each use one byte followed by three zero bytes.
    EXPECT_EQ(r[1741] | r[1742] | r[1743], 0);
    EXPECT_EQ(r[1756], 1);
    EXPECT_EQ(r[1757] | r[1758] | r[1759], 0);
}

TEST_F(SavedGameTest, SaveThenLoadReturnsToTheSavedGame)
{
    CGame game;
    PlayAFewMoves(game);
    ASSERT_EQ(game.board.sideToMove, game.humanSide);
    // The stored value must match the in-memory encoding byte for byte.
    const SavedGameRecord saved = EncodeSavedGame(game);
    ASSERT_TRUE(SaveGame(game, "Player1"));
    ASSERT_EQ(StoredValue(), std::vector<uint8_t>(saved.begin(), saved.end()));

    // Play on, then load: the saved position, side, level and clocks come back.
    const CReversiEngine* engine = game.engine.get();
    game.NewGame();
    game.searchDepth = 2;
    std::strcpy(game.humanClockText, "09:09");
    ASSERT_TRUE(LoadGame(game, "Player1"));
    EXPECT_EQ(EncodeSavedGame(game), saved);
    EXPECT_EQ(game.searchDepth, 6);
    EXPECT_EQ(game.humanSide, WhiteSide);
    EXPECT_STREQ(game.humanClockText, "01:15");
    EXPECT_STREQ(game.opponentClockText, "00:42");
    // A load must reuse the same engine object rather than replace it.
    EXPECT_EQ(game.engine.get(), engine);
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(SavedGameTest, UndoAfterLoadNeverReturnsToTheGameItReplaced)
{
    CGame game;
    PlayAFewMoves(game);
    ASSERT_TRUE(SaveGame(game, "Player1"));

    // Moves of another game leave snapshots that belong to that game only.
    game.NewGame();
    ASSERT_TRUE(game.MakeMove(game.moves[0].x, game.moves[0].y));
    ASSERT_TRUE(LoadGame(game, "Player1"));
    const GameBoard loaded = game.board;
    // Undo must fail and leave the board alone, because the snapshots from the other game are
    // dropped by the load.
    EXPECT_FALSE(game.Undo());
    EXPECT_EQ(game.board, loaded);
}

TEST_F(SavedGameTest, SaveWhileTheComputerIsToMoveStoresNothing)
{
    CGame game;
    PlayAFewMoves(game);
    ASSERT_TRUE(SaveGame(game, "Player1"));
    const auto before = StoredValue();
    game.board.sideToMove = BlackSide; // the computer's turn
    // A save is refused while the side to move is not humanSide, and the earlier stored record
    // stays as it was.
    EXPECT_FALSE(SaveGame(game, "Player1"));
    EXPECT_EQ(StoredValue(), before);
}

TEST_F(SavedGameTest, LoadWithoutSavedGameChangesNothingButMakesTheKey)
{
    CGame game;
    PlayAFewMoves(game);
    const SavedGameRecord before = EncodeSavedGame(game);
    // The load fails for a player with no record, yet it still creates that player's key.
    EXPECT_FALSE(LoadGame(game, "Newcomer"));
    EXPECT_EQ(EncodeSavedGame(game), before);
    CRegistryDatabase database;
    EXPECT_TRUE(
        database.FindKey(CRegistryDatabase::RootKey, RegistryBasePath + std::string("Newcomer")));
}

TEST_F(SavedGameTest, DamagedSavedGameIsRefusedAndTheGameStaysAsItWas)
{
    CGame game;
    PlayAFewMoves(game);
    const SavedGameRecord good = EncodeSavedGame(game);

    // Each case corrupts one field of a good record. Cell 10 is at 20 + 4*10, the move list holds
    // at most 48 entries, and the recorded list at most 64. Skill levels 0 and 10 fall outside the
    // accepted range, and a changed disc count no longer matches the board.
    struct Case
    {
        const char* what;
        std::function<void(SavedGameRecord&)> damage;
    };
    const Case cases[] = {
        {"cell 3", [](SavedGameRecord& r) { PutInt32At(r, 20 + 4 * 10, 3); }},
        {"cell -1", [](SavedGameRecord& r) { PutInt32At(r, 20, -1); }},
        {"side 2", [](SavedGameRecord& r) { PutInt32At(r, 16, 2); }},
        {"previous cell 7", [](SavedGameRecord& r) { PutInt32At(r, 280, 7); }},
        {"previous side -1", [](SavedGameRecord& r) { PutInt32At(r, 276, -1); }},
        {"changed cell 9", [](SavedGameRecord& r) { PutInt32At(r, 540, 9); }},
        {"black count", [](SavedGameRecord& r) { PutInt32At(r, 1732, Int32At(r, 1732) + 1); }},
        {"white count", [](SavedGameRecord& r) { PutInt32At(r, 1736, 0); }},
        {"49 moves", [](SavedGameRecord& r) { PutInt32At(r, 796, 49); }},
        {"negative moves", [](SavedGameRecord& r) { PutInt32At(r, 796, -1); }},
        {"move off the board", [](SavedGameRecord& r) { PutInt32At(r, 800, 8); }},
        {"65 recorded moves", [](SavedGameRecord& r) { PutInt32At(r, 1184, 65); }},
        {"recorded move off the board", [](SavedGameRecord& r) { PutInt32At(r, 1192, -3); }},
        {"first side 2", [](SavedGameRecord& r) { PutInt32At(r, 1700, 2); }},
        {"playback index", [](SavedGameRecord& r) { PutInt32At(r, 1704, 65); }},
        {"human side 5", [](SavedGameRecord& r) { PutInt32At(r, 8, 5); }},
        {"skill level 0", [](SavedGameRecord& r) { PutInt32At(r, 12, 0); }},
        {"skill level 10", [](SavedGameRecord& r) { PutInt32At(r, 12, 10); }},
        {"computer move", [](SavedGameRecord& r) { PutInt32At(r, 1708, 8); }},
        {"status 6", [](SavedGameRecord& r) { PutInt32At(r, 1752, 6); }},
    };
    for (const Case& c : cases) {
        SavedGameRecord damaged = good;
        c.damage(damaged);
        StoreRaw(damaged);
        // A fresh game before each case makes before a known state, so any partial write by a
        // refused load would show up as a difference.
        game.NewGame();
        const SavedGameRecord before = EncodeSavedGame(game);
        EXPECT_FALSE(LoadGame(game, "Player1")) << c.what;
        EXPECT_EQ(EncodeSavedGame(game), before) << c.what;
    }
    // Only a whole record is a saved game.
    for (std::size_t size : {std::size_t{0}, std::size_t{1759}, std::size_t{1761}}) {
        std::vector<uint8_t> bytes(good.begin(), good.end());
        bytes.resize(size);
        StoreRaw(bytes);
        EXPECT_FALSE(LoadGame(game, "Player1")) << size;
    }
    StoreRaw(good);
    EXPECT_TRUE(LoadGame(game, "Player1"));
    // None of the refusals above may show a message box.
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(SavedGameTest, ClockTextWithoutNulIsCutToFit)
{
    CGame game;
    PlayAFewMoves(game);
    SavedGameRecord record = EncodeSavedGame(game);
    // Six bytes with no terminating NUL are stored in the six-byte clock field, so decoding keeps
    // only the first five.
    std::memcpy(&record[1718], "123456", 6);
    ASSERT_TRUE(DecodeSavedGame(record, game));
    EXPECT_STREQ(game.humanClockText, "12345");
}

TEST_F(SavedGameTest, ClockTexts)
{
    // Formatting keeps minutes modulo 60: 75*60 seconds is 75 minutes, which prints as "15:00".
    // Negative seconds print as "00:00".
    const std::pair<int64_t, const char*> formatted[] = {
        {0, "00:00"},           {59, "00:59"},   {75 * 60, "15:00"},
        {75 * 60 + 5, "15:05"}, {3599, "59:59"}, {-5, "00:00"},
    };
    for (const auto& [seconds, text] : formatted)
        EXPECT_EQ(FormatClockText(seconds), text) << seconds;

    // Parsing reads minutes, then optional seconds after a colon. "7" is 7*60 = 420 and "1:x" is
    // 60. Leading spaces are skipped, so " 2: 3" is 2*60 + 3 = 123, and text that is not a number
    // reads as 0.
    const std::pair<const char*, int64_t> parsed[] = {
        {"15:05", 905}, {"00:00", 0}, {"7", 420}, {"abc", 0}, {"", 0}, {"1:x", 60}, {" 2: 3", 123},
    };
    for (const auto& [text, seconds] : parsed)
        EXPECT_EQ(ParseClockText(text), seconds) << text;
}

} // namespace
