// The hint through the real window: Ctrl+H or the Game menu asks the engine,
// the answer is marked on the board until the next move, and a game played
// with help is not counted.
#include "WindowTestSupport.h"

#include "settings/MessageBox.h"
#include "ui/CommandIds.h"
#include "ui/ReversiDlg.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

const char* const TakeAHint =
    "Statistics will not be recorded for this game if you take a hint. Show a hint?";

bool HintEnabled(const WindowFixture& fixture)
{
    const QAction* item = fixture.Item(ID_GAME_HINT);
    return item != nullptr && item->isEnabled();
}

bool NoHint(const CReversiDlg& window)
{
    return window.HintShown() == Move{-1, -1};
}

// Level 1 plays C2 here; the strongest level, and so the hint, A1.
TEST(HintWindow, MarksTheStrongestMoveUntilTheNextMove)
{
    WindowFixture fixture;
    fixture.UseFastBoard();
    CReversiDlg& window = fixture.Open();
    fixture.Choose(ID_GAME_EXIT + 1);
    const GameBoard board =
        ParsePosition("---XO----O-OOO---XOXO-O--XXOOOX-XXOXOX-----OXX------OX---------- X").value();
    ASSERT_EQ(board.sideToMove, BlackSide);
    fixture.StartGameAsBlack(&board);
    ASSERT_TRUE(fixture.WaitFor([&] { return HintEnabled(fixture); }));

    fixture.boxes.QueueAnswer(IDYES);
    fixture.Press(Qt::Key_H, Qt::ControlModifier);
    ASSERT_TRUE(fixture.WaitFor([&] { return !NoHint(window); }));
    EXPECT_EQ(SquareName(window.HintShown()), "A1");
    EXPECT_EQ(fixture.boxes.Texts(), std::vector<std::string>{TakeAHint});

    // Asked again, the same hint stays without another question.
    fixture.Choose(ID_GAME_HINT);
    EXPECT_EQ(fixture.boxes.Texts().size(), 1u);

    const Move other = window.Game().moves[window.Game().moves[0] == Move{0, 0} ? 1 : 0];
    fixture.ClickSquare(other.x, other.y);
    ASSERT_NE(window.Game().board, board) << "the move was played";
    EXPECT_TRUE(NoHint(window));
}

// The question before the first hint of a counted game: yes shows the hint
// and the result is not counted; no shows nothing and the game counts.
TEST(HintWindow, AGamePlayedWithAHintIsNotCounted)
{
    for (const int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        WindowFixture fixture;
        fixture.UseFastBoard();
        CReversiDlg& window = fixture.Open();
        // Level 9 offers no next level after a win.
        fixture.Choose(ID_GAME_EXIT + 9);
        // Black to move with C1 and F8; the second move wipes White out.
        const GameBoard board = MakeBoard({"A1", "H8"}, {"B1", "G8"}, BlackSide);
        fixture.StartGameAsBlack(&board);
        fixture.boxes.QueueAnswer(answer);
        fixture.Press(Qt::Key_H, Qt::ControlModifier);
        if (answer == IDYES)
            ASSERT_TRUE(fixture.WaitFor([&] { return !NoHint(window); }));
        else
            EXPECT_FALSE(fixture.WaitFor([&] { return !NoHint(window); }, 600));

        fixture.ClickSquare(2, 0);
        fixture.ClickSquare(5, 7);
        ASSERT_TRUE(fixture.GameIsOver());
        EXPECT_EQ(window.Profile().gamesPlayed, answer == IDYES ? 0 : 1);
    }
}

TEST(HintWindow, OfferedOnlyWhenThePlayerIsToMove)
{
    WindowFixture fixture;
    fixture.UseFastBoard();
    CReversiDlg& window = fixture.Open();
    fixture.StartGameAsBlack();
    EXPECT_TRUE(fixture.WaitFor([&] { return HintEnabled(fixture); }));

    fixture.Choose(ID_GAME_DEMO);
    EXPECT_TRUE(fixture.WaitFor([&] { return !HintEnabled(fixture); }));
    fixture.Press(Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(fixture.boxes.Messages().empty()) << "the key of a greyed item does nothing";
    EXPECT_TRUE(NoHint(window));
}

} // namespace
