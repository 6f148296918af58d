#include "RandomPositions.h"
#include "ReferenceEngine.h"
#include "engine/ReversiEngine.h"

#include "support/BoardText.h"

#include <gtest/gtest.h>

namespace {

struct Result
{
    Move move{-1, -1};
    Score score{99, 99, 99};
    bool operator==(const Result&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Result& r)
{
    return out << SquareName(r.move) << " " << r.score.stable << "," << r.score.mobility << ","
               << r.score.discs;
}

template <typename Engine>
Result RootSearch(Engine& engine, const GameBoard& board, int depth, int tieBreak = 0,
                  bool order = true, bool prune = true)
{
    engine.swapSecondaryKeys = tieBreak;
    Result r;
    engine.Search(board, 0, 0, depth, order, prune, ScoreFloor, ScoreCeiling, r.move, r.score);
    return r;
}

TEST(SearchTest, DepthOneTakesTheBestEvaluatedMoveFirstInColumnOrderOnTies)
{
    // From the start every Black move is worth the same: the first in column
    // order, C4, is chosen.
    CReversiEngine engine;
    const Result r = RootSearch(engine, StartPosition(false), 1);
    EXPECT_EQ(SquareName(r.move), "C4");
    GameBoard child = StartPosition(false);
    ApplyMove(child, 2, 3);
    EXPECT_EQ(r.score, engine.Evaluate(child, 4));
}

TEST(SearchTest, WhiteChoosesTheLowestScore)
{
    CReversiEngine engine;
    GameBoard board = StartPosition(false);
    ApplyMove(board, 2, 3); // C4; White answers C3, E3 or C5
    const Result r = RootSearch(engine, board, 1);
    Score lowest = ScoreCeiling;
    for (const Move& m : {Move{2, 2}, Move{4, 2}, Move{2, 4}}) {
        GameBoard child = board;
        ApplyMove(child, m.x, m.y);
        const Score s = engine.Evaluate(child, 3);
        if (engine.CompareScores(s, lowest) < 0)
            lowest = s;
    }
    EXPECT_EQ(r.score, lowest);
    CReferenceEngine reference;
    EXPECT_EQ(r, RootSearch(reference, board, 1));
}

TEST(SearchTest, FinishedGameScoresTheDiscsAndChoosesNoMove)
{
    CReversiEngine engine;
    GameBoard full;
    full.cells.fill(WhiteDisc);
    full.cells[0] = BlackDisc;
    Result r = RootSearch(engine, full, 5);
    EXPECT_EQ(r.move, (Move{-1, -1}));
    EXPECT_EQ(r.score, (Score{-62, 0, -62}));
}

TEST(SearchTest, PassUsesAPlyAndChoosesNoMoveAtThePassingNode)
{
    // White to move has none after the parent's move; Black can play C1.
    const GameBoard board = Position("XO" + std::string(62, '-') + " O");
    CReversiEngine engine;
    Move move{-1, -1};
    Score score;
    // Depth 1: the pass itself reaches the leaf, evaluated with no parent moves.
    engine.Search(board, 3, 0, 1, true, true, ScoreFloor, ScoreCeiling, move, score);
    EXPECT_EQ(move, (Move{-1, -1}));
    GameBoard passed = board;
    passed.sideToMove = BlackSide;
    EXPECT_EQ(score, engine.Evaluate(passed, 0));
    // Depth 2: Black's C1 after the pass is a leaf, valued statically.
    engine.Search(board, 3, 0, 2, true, true, ScoreFloor, ScoreCeiling, move, score);
    EXPECT_EQ(move, (Move{-1, -1}));
    GameBoard afterC1 = passed;
    ApplyMove(afterC1, 2, 0);
    EXPECT_EQ(score, engine.Evaluate(afterC1, 1));
    // Depth 4: White passes again, Black has no move either: the game's end.
    engine.Search(board, 3, 0, 4, true, true, ScoreFloor, ScoreCeiling, move, score);
    EXPECT_EQ(move, (Move{-1, -1}));
    EXPECT_EQ(score, (Score{3, 0, 3}));
}

TEST(SearchTest, StopRequestedBeforehandWritesNothing)
{
    CReversiEngine engine;
    engine.stopRequested = true;
    Result r;
    engine.Search(StartPosition(false), 0, 0, 5, true, true, ScoreFloor, ScoreCeiling, r.move,
                  r.score);
    EXPECT_EQ(r, Result{});
}

TEST(SearchTest, SameInputGivesTheSameMove)
{
    CReversiEngine engine;
    const GameBoard board = RandomGamePositions(7, 1)[20];
    const Result first = RootSearch(engine, board, 6, 1);
    EXPECT_EQ(RootSearch(engine, board, 6, 1), first);
}

} // namespace
