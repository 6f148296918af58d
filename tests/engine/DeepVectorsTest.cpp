/*
 * Runs each search kernel this processor can run against the stored vectors at depths six to nine.
 * It also runs the engine's own Search on the depth-nine vectors and checks perft counts from the
 * start position at depths nine and ten. Lines that failed to parse carry depth zero and fail the
 * first assertion.
 */
#include "EngineVectors.h"
#include "KernelSearch.h"
#include "engine/Perft.h"

#include <gtest/gtest.h>

namespace {

class DeepVectorsTest : public testing::TestWithParam<KernelCase>
{
protected:
    void ExpectMatch(const std::vector<EngineVector>& vectors, int minDepth)
    {
        int checked = 0;
        for (const EngineVector& v : vectors) {
            ASSERT_GT(v.depth, 0) << "malformed vector line: " << v.line;
            // Lines deeper than minDepth are checked as well, so the first test covers every depth
            // from six up that vectors.txt holds.
            if (v.depth < minDepth)
                continue;
            SearchCall call;
            call.depth = v.depth;
            call.tieBreak = v.tieBreak;
            EXPECT_EQ(KernelSearch(GetParam(), v.board, call), (SearchResult{v.move, v.score}))
                << v.line;
            ++checked;
        }
        // An absent data file or one with no line deep enough would otherwise pass silently.
        EXPECT_GT(checked, 0);
    }
};

TEST_P(DeepVectorsTest, DepthSixAndSevenVectorsMatch)
{
    ExpectMatch(LoadEngineVectors("vectors.txt"), 6);
}

TEST_P(DeepVectorsTest, DepthEightAndNineVectorsMatch)
{
    const auto vectors = LoadEngineVectors("vectors-deep.txt");
    // A missing or truncated deep file fails here, before any search runs.
    ASSERT_EQ(vectors.size(), 120u);
    ExpectMatch(vectors, 8);
}

INSTANTIATE_TEST_SUITE_P(Kernels, DeepVectorsTest, testing::ValuesIn(UsableKernels()),
                         [](const auto& info) { return std::string(info.param.name); });

// The engine's own entry point, which picks the copy that suits this
// processor, on the deep vectors.
TEST(DeepEngineTest, DepthNineThroughTheEngine)
{
    CReversiEngine engine;
    for (const EngineVector& v : LoadEngineVectors("vectors-deep.txt")) {
        if (v.depth != 9)
            continue;
        // The engine keeps its tie-break setting between searches, so it is set again for each
        // vector.
        engine.swapSecondaryKeys = v.tieBreak;
        SearchResult result;
        engine.Search(v.board, 0, 0, v.depth, true, true, ScoreFloor, ScoreCeiling, result.move,
                      result.score);
        EXPECT_EQ(result, (SearchResult{v.move, v.score})) << v.line;
    }
}

TEST(DeepPerftTest, PerftNineAndTen)
{
    EXPECT_EQ(Perft(StartPosition(false), 9), 3005288u);
    EXPECT_EQ(Perft(StartPosition(false), 10), 24571284u);
}

} // namespace
