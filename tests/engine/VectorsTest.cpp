#include "EngineVectors.h"
#include "ReferenceEngine.h"

#include <gtest/gtest.h>

namespace {

// Runs every vector; reports each mismatch with the vector's line.
void ExpectVectorsMatch(const std::vector<EngineVector>& vectors, int minDepth, int maxDepth)
{
    CReversiEngine engine;
    int checked = 0;
    for (const EngineVector& v : vectors) {
        ASSERT_GT(v.depth, 0) << "malformed vector line: " << v.line;
        if (v.depth < minDepth || v.depth > maxDepth)
            continue;
        engine.swapSecondaryKeys = v.tieBreak;
        Move move{-1, -1};
        Score score{99, 99, 99};
        engine.Search(v.board, 0, 0, v.depth, true, true, ScoreFloor, ScoreCeiling, move, score);
        EXPECT_TRUE(move == v.move && score == v.score)
            << v.line << "\n  got " << SquareName(move) << " " << score.stable << ","
            << score.mobility << "," << score.discs;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// Through the engine's own entry point; KernelTest checks every compiled
// copy of the search on all of them.
TEST(VectorsTest, ShallowVectorsMatch)
{
    const auto vectors = LoadEngineVectors("vectors.txt");
    ASSERT_EQ(vectors.size(), 4200u);
    ExpectVectorsMatch(vectors, 1, 5);
}

// The reference implementation must agree with the vectors too, or the
// cross-checks against it would prove nothing.
TEST(VectorsTest, ReferenceEngineMatchesShallowVectors)
{
    CReferenceEngine reference;
    for (const EngineVector& v : LoadEngineVectors("vectors.txt")) {
        if (v.depth > 3)
            continue;
        reference.swapSecondaryKeys = v.tieBreak;
        Move move{-1, -1};
        Score score;
        reference.Search(v.board, 0, 0, v.depth, true, true, ScoreFloor, ScoreCeiling, move, score);
        EXPECT_TRUE(move == v.move && score == v.score) << v.line;
    }
}

} // namespace
