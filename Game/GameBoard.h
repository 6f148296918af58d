#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The board and the rules of Reversi. Plain records copied by value; nothing
// here allocates or keeps state between calls.

enum CellState : int32_t
{
    Empty = 0,
    BlackDisc = 1,
    WhiteDisc = 2,
};

// Side 0 is Black and plays cell value 1, side 1 is White and plays 2.
constexpr int32_t BlackSide = 0;
constexpr int32_t WhiteSide = 1;

// Cell (x, y) is cells[x*8 + y]: x the column (0 = "A"), y the row (0 = "1").
struct GameBoard
{
    int32_t sideToMove = 0;
    std::array<int32_t, 64> cells{};

    int32_t& At(int x, int y) { return cells[x * 8 + y]; }
    int32_t At(int x, int y) const { return cells[x * 8 + y]; }
    bool operator==(const GameBoard&) const = default;
};
static_assert(sizeof(GameBoard) == 65 * 4);

using BoardCells = std::array<int32_t, 64>;

enum GameStatus : int32_t
{
    Playing = 0,
    Draw = 1,
    BlackWins = 2,
    WhiteWins = 3,
    WhitePassed = 4,
    BlackPassed = 5,
};

struct Move
{
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Move&) const = default;
};

constexpr int MaxListedMoves = 48;

// A count and up to 48 moves.
struct MoveList
{
    int32_t count = 0;
    std::array<Move, MaxListedMoves> moves{};
};

struct DiscCounts
{
    int32_t black = 0;
    int32_t white = 0;
};

bool IsValidBoard(const GameBoard& board);
bool IsValidCells(const BoardCells& cells);
bool IsLegalMove(const BoardCells& cells, int side, int x, int y);
// Does not check legality; callers test IsLegalMove first.
void ApplyMove(GameBoard& board, int x, int y);
MoveList ListMovesReadingOrder(const GameBoard& board);
MoveList ListMovesColumnOrder(const GameBoard& board);
DiscCounts CountDiscs(const GameBoard& board);

// The start position, empty elsewhere, Black to move.
GameBoard StartPosition(bool alternativeStart);

// "A3" <-> (0, 2). Parsing accepts upper-case letters A..H and digits 1..8 only.
std::optional<Move> ParseSquare(std::string_view text);
std::string SquareName(Move move);

// The 64-character position text of the engine tools: cells in reading order
// (A1, B1, ..., H8) as '-', 'X' (black) or 'O' (white), a blank, and 'X' or 'O'
// for the side to move. Anything else is rejected.
std::optional<GameBoard> ParsePosition(std::string_view text);
std::string PositionText(const GameBoard& board);

// A short fingerprint of a position, the same in every copy and every build:
// 64-bit FNV-1a of its PositionText, as 16 lower-case hex digits. Two copies
// of a network game that print different digests hold different boards.
std::string BoardDigest(const GameBoard& board);
