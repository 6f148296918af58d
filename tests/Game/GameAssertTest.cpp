/*
 * Checks that GameAssert shows a failed check in an Internal Error box with OK and a stop icon,
 * then returns. It also checks that CGame carries on after such reports: SetBoard adopts an
 * invalid board, and IsLegal answers false when the side to move is out of range.
 */
#include "Game/GameAssert.h"
#include "Game/Game.h"

#include "support/MessageBoxRecorder.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* AssertText = "Assert failed in sourcefile: .\\Game\\Game on line 20";

TEST(GameAssert, FailedCheckShowsTheInternalErrorAndCarriesOn)
{
    MessageBoxRecorder boxes;
    GameAssert(true);
    EXPECT_TRUE(boxes.Messages().empty());

    GameAssert(false);
    GameAssert(false);

    ASSERT_EQ(boxes.Messages().size(), 2u);
    for (const auto& shown : boxes.Messages()) {
        EXPECT_EQ(shown.text, AssertText);
        EXPECT_EQ(shown.caption, "Internal Error");
        EXPECT_EQ(shown.flags, MB_OK | MB_ICONSTOP);
    }
}

TEST(GameAssert, AnInvalidBoardIsReportedAndTheGameGoesOn)
{
    CGame game;
    MessageBoxRecorder boxes;
    GameBoard bad = StartPosition(false);
    // Cell value 3 fails validation, so SetBoard reports it.
    bad.cells[0] = 3;

    game.SetBoard(bad);

    ASSERT_FALSE(boxes.Messages().empty());
    for (const auto& shown : boxes.Messages())
        EXPECT_EQ(shown.text, AssertText);
    EXPECT_EQ(game.board, bad);
    EXPECT_EQ(game.moveCount, 4);

    boxes.Clear();
    game.board.sideToMove = 2;
    EXPECT_FALSE(game.IsLegal(0, 0));
    EXPECT_EQ(boxes.Messages().size(), 1u);
}

} // namespace
