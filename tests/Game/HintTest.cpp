// A hint is searched on the worker like the computer's move, at the strongest
// level, and never outlives the position it was found for.
#include "Game/Game.h"

#include "SessionTestSupport.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

GameBoard Parsed(const char* text)
{
    return ParsePosition(text).value();
}

bool WaitForHint(const CGame& game)
{
    return WaitFor([&] { return game.hintReady.load(std::memory_order_acquire); },
                   std::chrono::seconds(120));
}

// The player to move in `position`, playing level 1.
void PlayerToMove(CGame& game, const char* position)
{
    game.SetBoard(Parsed(position));
    game.humanSide = game.board.sideToMove;
    game.searchDepth = 1;
}

TEST(Hint, IsTheStrongestLevelsMoveWhateverLevelIsPlayed)
{
    // Level 3 answers C2 here, level 9 A1.
    CGame game;
    PlayerToMove(game, "---XO----O-OOO---XOXO-O--XXOOOX-XXOXOX-----OXX------OX---------- X");
    game.RequestHint();
    ASSERT_TRUE(WaitForHint(game));
    EXPECT_EQ(SquareName(game.hintMove), "A1");
    EXPECT_FALSE(game.computerMoveReady.load()) << "a hint is never the computer's move";
    EXPECT_FALSE(game.IsHintPending());
}

// Whatever changes the board while the hint is searched stops the search
// first and leaves no hint behind for the new position.
TEST(Hint, AnyChangeOfTheBoardWithdrawsIt)
{
    struct Case
    {
        const char* name;
        void (*change)(CGame& game);
    };
    const Case cases[] = {
        {"a move",
         [](CGame& game) { ASSERT_TRUE(game.MakeMove(game.moves[0].x, game.moves[0].y)); }},
        {"a new game", [](CGame& game) { game.NewGame(); }},
        {"another position", [](CGame& game) { game.SetBoard(StartPosition(false)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGame game;
        PlayerToMove(game, DeepPosition);
        game.RequestHint();
        ASSERT_TRUE(WaitFor([&] { return game.IsSearching(); }));

        c.change(game);

        EXPECT_FALSE(game.IsThinking()) << "the search let go of the board before it changed";
        EXPECT_FALSE(game.IsHintPending());
        EXPECT_FALSE(game.engine->stopRequested.load()) << "the stop was answered";
        EXPECT_FALSE(game.hintReady.load());
    }
}

TEST(Hint, UndoWithdrawsAHintAlreadyHandedOver)
{
    CGame game;
    game.humanSide = BlackSide;
    ASSERT_TRUE(game.MakeMove(3, 2));
    ASSERT_TRUE(game.MakeMove(game.moves[0].x, game.moves[0].y));
    game.RequestHint();
    ASSERT_TRUE(WaitForHint(game));

    ASSERT_TRUE(game.Undo());

    EXPECT_FALSE(game.hintReady.load());
}

// The computer's own request is not a hint's to cancel.
TEST(Hint, CancellingAHintLeavesTheComputersSearchAlone)
{
    CGame game;
    ComputerToMove(game, Parsed(DeepPosition), 3);
    game.RequestComputerMove();
    game.CancelHint();
    ASSERT_TRUE(WaitForComputerMove(game));
    EXPECT_FALSE(game.hintReady.load());
}

} // namespace
