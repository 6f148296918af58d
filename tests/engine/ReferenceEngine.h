#pragma once

#include "Game/GameBoard.h"
#include "engine/ReversiEngine.h"

// The search and evaluation written out step by step on GameBoard, without
// any of the fast engine's machinery: slow, but easy to check against the
// rules of the search, and the yardstick for the fast engine on positions
// that the shared vectors do not cover.
class CReferenceEngine
{
public:
    void Search(const GameBoard& board, int parentMoveCount, int ply, int depth, bool orderMoves,
                bool prune, Score alpha, Score beta, Move& bestMove, Score& score) const;
    int CompareScores(const Score& a, const Score& b) const;
    Score Evaluate(const GameBoard& board, int opponentMoveCount) const;

    int32_t swapSecondaryKeys = 0;
};
