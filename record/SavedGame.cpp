/*
 * Converts CGame's session state to and from a 1760-byte record at fixed offsets, kept in the
 * registry under the player's key. Loading decodes into a SessionRecord and validates all of it
 * before any field of the game is written. SaveGame and LoadGame wrap this with registry access,
 * show any registry error and return false. The clock helpers format and read the "MM:SS" texts
 * that the record holds.
 */
#include "record/SavedGame.h"

#include "Game/Game.h"
#include "record/DemoRecordFields.h"
#include "settings/RecordFields.h"
#include "settings/Registry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* SavedGameValue = "SavedGame";
constexpr std::size_t ClockTextSize = 6;

// Everything of the record that goes back into CGame, decoded and checked
// before the game is touched.
struct SessionRecord
{
    int32_t humanSide = 0;
    int32_t searchDepth = 0;
    GameBoard board;
    GameBoard previousBoard;
    std::array<int32_t, 64> changedCells{};
    int32_t moveCount = 0;
    // Only the first moveCount entries are checked; the rest are kept exactly as read.
    std::array<Move, MaxListedMoves> moves{};
    DemoRecord demoRecord;
    Move computerMove;
    bool computerMoveReady = false;
    bool alternativeStart = false;
    std::string humanClockText;
    std::string opponentClockText;
    int32_t blackCount = 0;
    int32_t whiteCount = 0;
    bool randomTieBreak = false;
    int32_t status = 0;
    bool recording = false;
};

// The side to move sits at offset, and each cell follows as four bytes.
void PutBoard(std::span<uint8_t> record, std::size_t offset, const GameBoard& board)
{
    PutInt32(record, offset, board.sideToMove);
    for (std::size_t i = 0; i < board.cells.size(); ++i)
        PutInt32(record, offset + 4 + 4 * i, board.cells[i]);
}

GameBoard GetBoard(std::span<const uint8_t> record, std::size_t offset)
{
    GameBoard board;
    board.sideToMove = GetInt32(record, offset);
    for (std::size_t i = 0; i < board.cells.size(); ++i)
        board.cells[i] = GetInt32(record, offset + 4 + 4 * i);
    return board;
}

bool IsSide(int32_t side)
{
    return side == BlackSide || side == WhiteSide;
}

bool IsSquare(const Move& move)
{
    return move.x >= 0 && move.x < 8 && move.y >= 0 && move.y < 8;
}

bool IsValid(const SessionRecord& s)
{
    if (!IsSide(s.humanSide) || s.searchDepth < 1 || s.searchDepth > 9)
        return false;
    if (!IsValidBoard(s.board) || !IsValidBoard(s.previousBoard) || !IsValidCells(s.changedCells))
        return false;
    // The stored disc counts must equal the counts taken from the board itself.
    const DiscCounts counts = CountDiscs(s.board);
    if (counts.black != s.blackCount || counts.white != s.whiteCount)
        return false;
    if (s.moveCount < 0 || s.moveCount > MaxListedMoves ||
        !std::all_of(s.moves.begin(), s.moves.begin() + s.moveCount, IsSquare))
        return false;
    const DemoRecord& demo = s.demoRecord;
    if (demo.moveCount < 0 || demo.moveCount > DemoRecordMoves || !IsSide(demo.firstSide) ||
        demo.playbackIndex < 0 || demo.playbackIndex > DemoRecordMoves ||
        !std::all_of(demo.moves.begin(), demo.moves.begin() + demo.moveCount, IsSquare))
        return false;
    // Besides a real square, only (-1,-1) is accepted for the computer's move.
    if (!IsSquare(s.computerMove) && s.computerMove != Move{-1, -1})
        return false;
    // status must lie between Playing and BlackPassed inclusive, so the cast in DecodeSavedGame
    // only ever sees those values.
    return s.status >= Playing && s.status <= BlackPassed;
}

// Every field is read without being judged, including moves past moveCount and both clock texts;
// IsValid does the judging.
SessionRecord DecodeSession(std::span<const uint8_t, SavedGameSize> record)
{
    SessionRecord s;
    s.humanSide = GetInt32(record, 8);
    s.searchDepth = GetInt32(record, 12);
    s.board = GetBoard(record, 16);
    s.previousBoard = GetBoard(record, 276);
    for (std::size_t i = 0; i < s.changedCells.size(); ++i)
        s.changedCells[i] = GetInt32(record, 540 + 4 * i);
    s.moveCount = GetInt32(record, 796);
    for (std::size_t i = 0; i < s.moves.size(); ++i)
        s.moves[i] = {GetInt32(record, 800 + 8 * i), GetInt32(record, 804 + 8 * i)};
    s.demoRecord = DecodeDemoRecord(record.subspan<1184, DemoRecordSize>());
    s.computerMove = {GetInt32(record, 1708), GetInt32(record, 1712)};
    s.computerMoveReady = record[1716] != 0;
    s.alternativeStart = record[1717] != 0;
    s.humanClockText = GetText(record, 1718, ClockTextSize);
    s.opponentClockText = GetText(record, 1724, ClockTextSize);
    s.blackCount = GetInt32(record, 1732);
    s.whiteCount = GetInt32(record, 1736);
    s.randomTieBreak = record[1740] != 0;
    s.status = GetInt32(record, 1752);
    s.recording = record[1756] != 0;
    return s;
}

void SetClockText(char (&field)[ClockTextSize], const std::string& text)
{
    // FitText keeps room for a NUL, so at most five bytes land in the six-byte field; "12:34" fits
    // whole.
    const std::string fitted = FitText(text, ClockTextSize);
    std::memset(field, 0, sizeof field);
    std::memcpy(field, fitted.data(), fitted.size());
}

// Reads one number as "%d" does, advancing `p`; false when there is none.
bool ScanNumber(const char*& p, const char* end, int64_t& value)
{
    const char* q = p;
    while (q < end && std::isspace(static_cast<unsigned char>(*q)))
        ++q;
    const bool negative = q < end && *q == '-';
    if (q < end && (*q == '+' || *q == '-'))
        ++q;
    // A sign counts only when a digit follows it: "-" alone or "+x" returns false and leaves p
    // unchanged.
    if (q == end || !std::isdigit(static_cast<unsigned char>(*q)))
        return false;
    int64_t number = 0;
    for (; q < end && std::isdigit(static_cast<unsigned char>(*q)); ++q)
        number = std::min<int64_t>(number * 10 + (*q - '0'), 1'000'000'000);
    value = negative ? -number : number;
    p = q;
    return true;
}

} // namespace

// The record is 1760 bytes, and the demo block ends exactly where the computer's move begins at
// 1708.
static_assert(std::tuple_size_v<SavedGameRecord> == 1760);
static_assert(1184 + DemoRecordSize == 1708);

SavedGameRecord EncodeSavedGame(const CGame& game)
{
    SavedGameRecord record{};
    // Offsets 0..7 (reserved), 536 (reserved), the padding and the run-time
    // links at 1744 and 1748 stay zero.
    PutInt32(record, 8, game.humanSide);
    PutInt32(record, 12, game.searchDepth);
    PutBoard(record, 16, game.board);
    PutBoard(record, 276, game.previousBoard);
    for (std::size_t i = 0; i < game.changedCells.size(); ++i)
        PutInt32(record, 540 + 4 * i, game.changedCells[i]);
    PutInt32(record, 796, game.moveCount);
    // All 48 listed slots are written, used or not. At eight bytes each they fill 800..1183, up to
    // the demo block.
    for (std::size_t i = 0; i < game.moves.size(); ++i) {
        PutInt32(record, 800 + 8 * i, game.moves[i].x);
        PutInt32(record, 804 + 8 * i, game.moves[i].y);
    }
    EncodeDemoRecord(game.demoRecord, std::span(record).subspan<1184, DemoRecordSize>());
    PutInt32(record, 1708, game.computerMove.x);
    PutInt32(record, 1712, game.computerMove.y);
    record[1716] = game.computerMoveReady.load(std::memory_order_acquire) ? 1 : 0;
    record[1717] = game.alternativeStart ? 1 : 0;
    // strnlen stops after six bytes, so a clock array filled without a NUL is still read within
    // its bounds.
    PutText(record, 1718, ClockTextSize,
            std::string_view(game.humanClockText, strnlen(game.humanClockText, ClockTextSize)));
    PutText(
        record, 1724, ClockTextSize,
        std::string_view(game.opponentClockText, strnlen(game.opponentClockText, ClockTextSize)));
    PutInt32(record, 1732, game.blackCount);
    PutInt32(record, 1736, game.whiteCount);
    record[1740] = game.randomTieBreak ? 1 : 0;
    PutInt32(record, 1752, game.status);
    record[1756] = game.recording ? 1 : 0;
    return record;
}

bool DecodeSavedGame(std::span<const uint8_t, SavedGameSize> record, CGame& game)
{
    const SessionRecord s = DecodeSession(record);
    if (!IsValid(s))
        return false;
    // The engine and the worker of this run stay: the stored links mean nothing now.
    game.humanSide = s.humanSide;
    game.searchDepth = s.searchDepth;
    game.board = s.board;
    game.previousBoard = s.previousBoard;
    game.changedCells = s.changedCells;
    game.moveCount = s.moveCount;
    game.moves = s.moves;
    game.demoRecord = s.demoRecord;
    game.computerMove = s.computerMove;
    // This release store pairs with the acquire load in EncodeSavedGame.
    game.computerMoveReady.store(s.computerMoveReady, std::memory_order_release);
    game.alternativeStart = s.alternativeStart;
    // The clock texts are cut to fit their fixed arrays, with a terminating NUL.
    SetClockText(game.humanClockText, s.humanClockText);
    SetClockText(game.opponentClockText, s.opponentClockText);
    game.blackCount = s.blackCount;
    game.whiteCount = s.whiteCount;
    game.randomTieBreak = s.randomTieBreak;
    game.status = static_cast<GameStatus>(s.status);
    game.recording = s.recording;
    return true;
}

bool SaveGame(CGame& game, const std::string& player)
{
    if (game.board.sideToMove != game.humanSide)
        return false;
    try {
        CRegistry registry;
        registry.OpenKey(RegistryBasePath + player, true);
        registry.WriteBinary(SavedGameValue, EncodeSavedGame(game));
    } catch (const ERegistryException& error) {
        // Registry errors are shown to the user here, so callers only see false.
        error.ShowMessage();
        return false;
    }
    return true;
}

bool LoadGame(CGame& game, const std::string& player)
{
    game.CancelThinking();
    try {
        CRegistry registry;
        registry.OpenKey(RegistryBasePath + player, true);
        // A missing value is not a fault: false without a message.
        if (!registry.ValueExists(SavedGameValue))
            return false;
        SavedGameRecord record{};
        uint32_t size = 0;
        registry.ReadBinary(SavedGameValue, record, size);
        // A value of another size (or type) is no saved game of ours: only a
        // whole record is put into play.
        if (size != SavedGameSize)
            return false;
        if (!DecodeSavedGame(record, game))
            return false;
        // History is cleared only after a successful decode; every refusal above leaves it as it
        // was.
        game.ClearHistory();
        return true;
    } catch (const ERegistryException& error) {
        error.ShowMessage();
        return false;
    }
}

std::string FormatClockText(int64_t elapsedSeconds)
{
    // Negative times show as 00:00, and minutes wrap at the hour: 3725 seconds gives 62 % 60 = 2
    // and 5, which is "02:05".
    const int64_t seconds = std::max<int64_t>(elapsedSeconds, 0);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60));
    return text;
}

int64_t ParseClockText(std::string_view text)
{
    int64_t minutes = 0;
    int64_t seconds = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    // Seconds are read only after minutes and a colon. "7" gives 420, "1:30" gives 90, ":30" gives
    // 0 and "-1:30" gives -30.
    if (ScanNumber(p, end, minutes) && p < end && *p == ':') {
        ++p;
        ScanNumber(p, end, seconds);
    }
    return minutes * 60 + seconds;
}
