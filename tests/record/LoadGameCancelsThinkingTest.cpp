#include "record/SavedGame.h"

#include "Game/Game.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

// A load first stops the computer's search, whether or not there is a saved
// game. With no search running the stop is never acknowledged, so the load
// waits its full four seconds and the stop stays requested.
TEST(LoadGameCancelsThinkingTest, StopIsRequestedEvenWithoutSavedGame)
{
    TempHome home;
    CGame game;
    game.NewGame();
    game.humanSide = WhiteSide; // the computer (Black) is to move
    ASSERT_GT(game.moveCount, 0);
    EXPECT_FALSE(LoadGame(game, "Player1"));
    EXPECT_TRUE(game.engine->stopRequested.load());
}

} // namespace
