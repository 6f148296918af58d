#include "Game/Game.h"

#include "SessionTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The computer's move was handed over but not yet played when a new game
// starts: no search runs to acknowledge the stop, so the cancel waits its four
// seconds, and the old move is thrown away.
TEST(CancelThinkingSlow, NewGameDiscardsAMoveHandedOverButNotPlayed)
{
    CGame game;
    game.humanSide = WhiteSide;
    game.searchDepth = 2;
    game.RequestComputerMove();
    ASSERT_TRUE(WaitForComputerMove(game));

    game.NewGame();

    EXPECT_FALSE(game.computerMoveReady.load());
    EXPECT_EQ(game.board, StartPosition(false));

    // The stop that nobody acknowledged does not stop the next search.
    game.humanSide = WhiteSide;
    game.RequestComputerMove();
    ASSERT_TRUE(WaitForComputerMove(game));
    EXPECT_TRUE(game.MakeMove(game.computerMove.x, game.computerMove.y));
}

} // namespace
