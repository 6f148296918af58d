#include "engine/ReversiEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Every allocation of this test program is counted, so that a search can be
// shown to allocate nothing.
namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// GCC cannot see that this free() pairs with the malloc() above.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept
{
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

namespace {

TEST(AllocationTest, SearchAndEvaluationAllocateNothing)
{
    const auto board =
        ParsePosition("---XO----O-OOO---XOXO-O--XXOOOX-XXOXOX-----OXX------OX---------- X");
    ASSERT_TRUE(board.has_value());
    CReversiEngine engine;
    Move move;
    Score score;
    engine.Search(*board, 0, 0, 2, true, true, ScoreFloor, ScoreCeiling, move, score);

    const long before = allocations.load();
    engine.Search(*board, 0, 0, 7, true, true, ScoreFloor, ScoreCeiling, move, score);
    engine.swapSecondaryKeys = 1;
    engine.Search(*board, 0, 0, 6, false, false, ScoreFloor, ScoreCeiling, move, score);
    const Score value = engine.Evaluate(*board, 3);
    EXPECT_EQ(allocations.load(), before);
    EXPECT_NE(value, ScoreCeiling);
}

} // namespace
