// What a screen reader is told as the game goes: every move with its player
// and colour, followed by the pass or the result it brings.
#include "WindowTestSupport.h"

#include "ui/CommandIds.h"
#include "ui/ReversiDlg.h"

#include <gtest/gtest.h>

namespace {

TEST(AnnouncementsWindow, AMoveIsToldWithThePassOrResultItBrings)
{
    WindowFixture fixture;
    fixture.UseFastBoard();
    CReversiDlg& window = fixture.Open();
    fixture.Choose(ID_GAME_EXIT + 9);
    // Black to move with C1 and F8; White cannot answer C1, and F8 wipes it out.
    const GameBoard board = MakeBoard({"A1", "H8"}, {"B1", "G8"}, BlackSide);
    fixture.StartGameAsBlack(&board);

    fixture.ClickSquare(2, 0);
    EXPECT_EQ(fixture.Status(1), "White: No move possible.");
    EXPECT_EQ(window.LastAnnouncement(), "Player1 (black) played C1. White: No move possible.");

    fixture.ClickSquare(5, 7);
    ASSERT_TRUE(fixture.GameIsOver());
    EXPECT_EQ(window.LastAnnouncement(), "Player1 (black) played F8. " + fixture.Status(1));
}

} // namespace
