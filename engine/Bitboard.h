#pragma once

#include "Game/GameBoard.h"

#include <cstdint>

// The search's own form of a board: one bit per cell at the cell's index
// x*8 + y, so ascending bit order is the column order (A1, A2, ..., H8) that
// the search's tie-breaks follow. Moving one row down is a shift by 1, one
// column right a shift by 8.
namespace Bitboard {

constexpr uint64_t TopRow = 0x0101010101010101ULL;    // y = 0
constexpr uint64_t BottomRow = 0x8080808080808080ULL; // y = 7
constexpr uint64_t LeftColumn = 0x00000000000000FFULL;
constexpr uint64_t RightColumn = 0xFF00000000000000ULL;
constexpr uint64_t Edges = TopRow | BottomRow | LeftColumn | RightColumn;
constexpr uint64_t Corners = 0x8100000000000081ULL;

constexpr uint64_t Bit(int x, int y)
{
    return uint64_t{1} << (x * 8 + y);
}

// Population count without relying on a CPU instruction the build may not
// be allowed to assume.
constexpr int Count(uint64_t bits)
{
    bits = bits - ((bits >> 1) & 0x5555555555555555ULL);
    bits = (bits & 0x3333333333333333ULL) + ((bits >> 2) & 0x3333333333333333ULL);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((bits * 0x0101010101010101ULL) >> 56);
}

constexpr int LowestIndex(uint64_t bits)
{
    return __builtin_ctzll(bits);
}

// One step in each of the eight directions; bits that would wrap into the
// next column are dropped.
constexpr uint64_t Down(uint64_t b)
{
    return (b << 1) & ~TopRow;
}
constexpr uint64_t Up(uint64_t b)
{
    return (b >> 1) & ~BottomRow;
}
constexpr uint64_t Right(uint64_t b)
{
    return b << 8;
}
constexpr uint64_t Left(uint64_t b)
{
    return b >> 8;
}
constexpr uint64_t DownRight(uint64_t b)
{
    return (b << 9) & ~TopRow;
}
constexpr uint64_t UpRight(uint64_t b)
{
    return (b << 7) & ~BottomRow;
}
constexpr uint64_t DownLeft(uint64_t b)
{
    return (b >> 7) & ~TopRow;
}
constexpr uint64_t UpLeft(uint64_t b)
{
    return (b >> 9) & ~BottomRow;
}

constexpr uint64_t Neighbours(uint64_t b)
{
    return Down(b) | Up(b) | Right(b) | Left(b) | DownRight(b) | UpRight(b) | DownLeft(b) |
           UpLeft(b);
}

template <uint64_t (*Step)(uint64_t)>
constexpr uint64_t MovesAlong(uint64_t own, uint64_t opponent, uint64_t empty)
{
    uint64_t run = Step(own) & opponent;
    run |= Step(run) & opponent;
    run |= Step(run) & opponent;
    run |= Step(run) & opponent;
    run |= Step(run) & opponent;
    run |= Step(run) & opponent;
    return Step(run) & empty;
}

// The empty cells where `own` encloses at least one disc of `opponent`.
constexpr uint64_t LegalMoves(uint64_t own, uint64_t opponent)
{
    const uint64_t empty = ~(own | opponent);
    return MovesAlong<Down>(own, opponent, empty) | MovesAlong<Up>(own, opponent, empty) |
           MovesAlong<Right>(own, opponent, empty) | MovesAlong<Left>(own, opponent, empty) |
           MovesAlong<DownRight>(own, opponent, empty) | MovesAlong<UpRight>(own, opponent, empty) |
           MovesAlong<DownLeft>(own, opponent, empty) | MovesAlong<UpLeft>(own, opponent, empty);
}

template <uint64_t (*Step)(uint64_t)>
constexpr uint64_t FlipsAlong(uint64_t move, uint64_t own, uint64_t opponent)
{
    uint64_t flips = 0;
    uint64_t cell = Step(move);
    while (cell & opponent) {
        flips |= cell;
        cell = Step(cell);
    }
    return (cell & own) ? flips : 0;
}

// The discs of `opponent` that a disc of `own` placed on `move` turns over.
constexpr uint64_t Flips(uint64_t move, uint64_t own, uint64_t opponent)
{
    return FlipsAlong<Down>(move, own, opponent) | FlipsAlong<Up>(move, own, opponent) |
           FlipsAlong<Right>(move, own, opponent) | FlipsAlong<Left>(move, own, opponent) |
           FlipsAlong<DownRight>(move, own, opponent) | FlipsAlong<UpRight>(move, own, opponent) |
           FlipsAlong<DownLeft>(move, own, opponent) | FlipsAlong<UpLeft>(move, own, opponent);
}

struct Discs
{
    uint64_t black = 0;
    uint64_t white = 0;
};

inline Discs FromBoard(const GameBoard& board)
{
    Discs discs;
    for (int index = 0; index < 64; ++index) {
        if (board.cells[index] == BlackDisc)
            discs.black |= uint64_t{1} << index;
        else if (board.cells[index] == WhiteDisc)
            discs.white |= uint64_t{1} << index;
    }
    return discs;
}

} // namespace Bitboard
