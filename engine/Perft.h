#pragma once

#include "Game/GameBoard.h"

#include <cstdint>

// The number of move sequences of `depth` moves from `board`, the standard
// check of move generation. A pass counts as a move when the other side can
// move; a finished game counts as one sequence wherever it ends.
uint64_t Perft(const GameBoard& board, int depth);
