#include "record/SavedGame.h"

#include "Game/Game.h"
#include "Game/SessionTestSupport.h"
#include "support/TempHome.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// A load first stops the computer's search, whether or not there is a saved
// game, and the worker has let go of the board before the load goes on.
TEST(LoadGameCancelsThinkingTest, SearchIsStoppedEvenWithoutSavedGame)
{
    TempHome home;
    CGame game;
    const std::optional<GameBoard> position = ParsePosition(DeepPosition);
    ASSERT_TRUE(position);
    ComputerToMove(game, *position, 9);
    game.RequestComputerMove();
    ASSERT_TRUE(WaitFor([&] { return game.IsSearching(); }));

    EXPECT_FALSE(LoadGame(game, "Player1"));

    EXPECT_FALSE(game.IsThinking());
    EXPECT_FALSE(game.computerMoveReady.load()) << "a stopped search hands over nothing";
    EXPECT_FALSE(game.engine->stopRequested.load()) << "the stop was answered";
}

} // namespace
