#pragma once

#include "Game/GameBoard.h"

#include <array>
#include <cstdint>

// A game of Reversi never has more moves than empty squares at the start.
constexpr int MaxGameMoves = 60;
// The record keeps room for 64.
constexpr int DemoRecordMoves = 64;

// The moves of a recorded game. Demo files and the saved game store it as one
// 524-byte block; record/ encodes it field by field, never by copying memory.
struct DemoRecord
{
    int32_t moveCount = 0;
    std::array<Move, DemoRecordMoves> moves{};
    // The side that made the first move: the game may begin with White.
    int32_t firstSide = 0;
    int32_t playbackIndex = 0;
    bool operator==(const DemoRecord&) const = default;
};
static_assert(sizeof(DemoRecord) == 524);
