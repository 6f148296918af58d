#include "RandomPositions.h"
#include "ReferenceEngine.h"
#include "engine/ReversiEngine.h"

#include "support/BoardText.h"

#include <gtest/gtest.h>

namespace {

TEST(EvaluationTest, StartPosition)
{
    CReversiEngine engine;
    EXPECT_EQ(engine.Evaluate(StartPosition(false), 0), (Score{0, 4, 0}));
    GameBoard white = StartPosition(false);
    white.sideToMove = WhiteSide;
    // White to move: mobility is the opponent's count minus White's.
    EXPECT_EQ(engine.Evaluate(white, 3), (Score{0, 3 - 4, 0}));
}

TEST(EvaluationTest, CornersAndTheDiscsLinkedToThemAreStable)
{
    CReversiEngine engine;
    // Black's A1 is a corner, B1 and A2 lean on it along the edges. B2 is
    // held vertically by B1 and horizontally by A2, but on the diagonal
    // C1-A3 by nothing: not stable. White's H8 is a corner; the black G8
    // beside it leans on no black disc along the bottom row.
    const GameBoard board = Position(Rows({"XX------", "XX------", "--O-----", "--------",
                                           "--------", "--------", "--------", "------XO"},
                                          'X'));
    const Score score = engine.Evaluate(board, 1);
    EXPECT_EQ(score.stable, 3 - 1);
    EXPECT_EQ(score.discs, 5 - 2);
}

TEST(EvaluationTest, EveryDiscOfAFullBoardIsStable)
{
    CReversiEngine engine;
    GameBoard board;
    for (int i = 0; i < 64; ++i)
        board.cells[i] = (i * 7) % 3 == 0 ? WhiteDisc : BlackDisc;
    const Score score = engine.Evaluate(board, 0);
    EXPECT_EQ(score.stable, score.discs);
    EXPECT_EQ(score.mobility, 0);
    // With moves in the parent, the full lines still make every disc stable.
    EXPECT_EQ(engine.Evaluate(board, 5).stable, score.discs);
    EXPECT_EQ(engine.Evaluate(board, 5).mobility, -5);
}

TEST(EvaluationTest, NoMoveHereAndNoneInTheParentEqualsTheFinalScore)
{
    CReversiEngine engine;
    const GameBoard board =
        Position(std::string(10, 'X') + std::string(3, 'O') + "-" + std::string(50, '-') + " O");
    ASSERT_EQ(ListMovesColumnOrder(board).count, 0);
    EXPECT_EQ(engine.Evaluate(board, 0), CReversiEngine::FinalScore(board));
    EXPECT_EQ(CReversiEngine::FinalScore(board), (Score{7, 0, 7}));
}

TEST(EvaluationTest, CompareScoresFollowsTheTieBreakSetting)
{
    CReversiEngine engine;
    const Score betterMobility{2, 5, -3};
    const Score betterDiscs{2, 1, 4};
    EXPECT_EQ(engine.CompareScores(betterMobility, betterDiscs), 1);
    EXPECT_EQ(engine.CompareScores(betterDiscs, betterMobility), -1);
    EXPECT_EQ(engine.CompareScores(Score{3, -60, -60}, betterMobility), 1);
    engine.swapSecondaryKeys = 1;
    EXPECT_EQ(engine.CompareScores(betterMobility, betterDiscs), -1);
    EXPECT_EQ(engine.CompareScores(betterDiscs, betterMobility), 1);
    EXPECT_EQ(engine.CompareScores(Score{2, 1, 4}, Score{2, 0, 4}), 1);
    EXPECT_EQ(engine.CompareScores(betterDiscs, betterDiscs), 0);
    EXPECT_EQ(engine.CompareScores(ScoreFloor, Score{-64, -64, -64}), -1);
}

// The fast evaluation against the one written out on GameBoard, over every
// position of many random games and a spread of parent move counts.
TEST(EvaluationTest, AgreesWithTheReferenceOnRandomGames)
{
    CReversiEngine engine;
    CReferenceEngine reference;
    int compared = 0;
    for (const GameBoard& board : RandomGamePositions(2001, 300)) {
        for (int parentMoves : {0, 1, 7}) {
            const Score fast = engine.Evaluate(board, parentMoves);
            const Score slow = reference.Evaluate(board, parentMoves);
            ASSERT_EQ(fast, slow) << PositionText(board) << " parent moves " << parentMoves;
            ++compared;
        }
    }
    EXPECT_GT(compared, 10000);
}

// Boards with many full lines and corners, which stress the spreading.
TEST(EvaluationTest, AgreesWithTheReferenceOnDenseRandomBoards)
{
    CReversiEngine engine;
    CReferenceEngine reference;
    std::mt19937 random(64);
    for (int i = 0; i < 20000; ++i) {
        GameBoard board;
        const unsigned emptyChance = 1 + random() % 12;
        for (int32_t& cell : board.cells) {
            const unsigned r = random() % (emptyChance + 20);
            cell = r < emptyChance ? Empty : (r % 2 ? BlackDisc : WhiteDisc);
        }
        board.sideToMove = static_cast<int32_t>(random() % 2);
        const int parentMoves = static_cast<int>(random() % 3);
        ASSERT_EQ(engine.Evaluate(board, parentMoves), reference.Evaluate(board, parentMoves))
            << PositionText(board);
    }
}

} // namespace
