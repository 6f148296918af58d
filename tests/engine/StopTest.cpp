#include "engine/ReversiEngine.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A search asked to stop while it runs returns without a move or a score.
// The search polls the flag at every node, so the other thread only has to
// wait until the search has visited some nodes.
TEST(StopTest, StopFromAnotherThreadEndsTheSearchWithoutOutputs)
{
    // A midgame position with many moves, where depth 9 takes long enough to
    // be caught while running.
    const auto board =
        ParsePosition("--X-------XOO----XX------XXOOO--X--XO-----OOX------------------- O");
    ASSERT_TRUE(board.has_value());
    CReversiEngine engine;
    Move move{-1, -1};
    Score score{99, 99, 99};
    std::atomic<bool> started{false};
    std::thread searcher([&] {
        started.store(true, std::memory_order_release);
        engine.Search(*board, 0, 0, 12, true, true, ScoreFloor, ScoreCeiling, move, score);
    });
    while (!started.load(std::memory_order_acquire))
        std::this_thread::yield();
    engine.stopRequested.store(true, std::memory_order_release);
    searcher.join();
    EXPECT_EQ(move, (Move{-1, -1}));
    EXPECT_EQ(score, (Score{99, 99, 99}));
}

} // namespace
