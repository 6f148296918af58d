#include "EngineVectors.h"
#include "engine/Perft.h"

#include <gtest/gtest.h>

namespace {

TEST(DeepVectorsTest, DepthEightAndNineVectorsMatch)
{
    const auto vectors = LoadEngineVectors("vectors-deep.txt");
    ASSERT_EQ(vectors.size(), 120u);
    CReversiEngine engine;
    for (const EngineVector& v : vectors) {
        ASSERT_GT(v.depth, 0) << "malformed vector line: " << v.line;
        engine.swapSecondaryKeys = v.tieBreak;
        Move move{-1, -1};
        Score score{99, 99, 99};
        engine.Search(v.board, 0, 0, v.depth, true, true, ScoreFloor, ScoreCeiling, move, score);
        EXPECT_TRUE(move == v.move && score == v.score)
            << v.line << "\n  got " << SquareName(move) << " " << score.stable << ","
            << score.mobility << "," << score.discs;
    }
}

TEST(DeepVectorsTest, PerftNineAndTen)
{
    EXPECT_EQ(Perft(StartPosition(false), 9), 3005288u);
    EXPECT_EQ(Perft(StartPosition(false), 10), 24571284u);
}

} // namespace
