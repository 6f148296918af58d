#pragma once

#include "Game/GameBoard.h"

#include <array>
#include <atomic>
#include <cstdint>

// The value of a position, every key seen from Black's side, compared key by
// key (never added): stable discs, then mobility and discs in the order set
// by swapSecondaryKeys.
struct Score
{
    int32_t stable = 0;
    int32_t mobility = 0;
    int32_t discs = 0;
    bool operator==(const Score&) const = default;
};

constexpr Score ScoreFloor{-65, -65, -65};
constexpr Score ScoreCeiling{65, 65, 65};

class CReversiEngine
{
public:
    CReversiEngine();

    // Depth-limited alpha-beta over score triples. Leaves bestMove and score
    // untouched when stopped, at leaves (bestMove), pass nodes (bestMove) and
    // finished games (bestMove).
    void Search(const GameBoard& board, int parentMoveCount, int ply, int depth, bool orderMoves,
                bool prune, Score alpha, Score beta, Move& bestMove, Score& score);

    int CompareScores(const Score& a, const Score& b) const;
    Score Evaluate(const GameBoard& board, int opponentMoveCount) const;
    static Score FinalScore(const GameBoard& board);

    // Nodes visited by the searches since construction (for the tools and benchmarks).
    uint64_t NodeCount() const { return nodeCount; }

    int32_t swapSecondaryKeys = 0;
    std::atomic<bool> stopRequested{false};
    std::array<int32_t, 48> identityOrder{};

private:
    uint64_t nodeCount = 0;
};
