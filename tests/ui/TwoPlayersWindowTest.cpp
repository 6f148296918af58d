// Two people at one machine through the real window: the choice and the
// second name, turns by click for both sides with nobody thinking, undo of
// one move, both clocks, nothing counted, and the choice kept per player.
#include "WindowTestSupport.h"

#include "settings/MessageBox.h"
#include "ui/CommandIds.h"
#include "ui/ReversiDlg.h"
#include "ui/SecondPlayerDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Chooses "A person at this machine..." and answers its name dialog with
// `name`, or cancels it when there is none.
void ChoosePerson(WindowFixture& fixture, const std::optional<QString>& name)
{
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CSecondPlayerDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        poll.stop();
        if (name) {
            dialog->findChild<QLineEdit*>(QStringLiteral("secondName"))->setText(*name);
            dialog->accept();
        } else
            dialog->reject();
    });
    poll.start();
    fixture.Choose(ID_OPPONENT_PERSON);
    // The offscreen platform gives the focus back to no window by itself.
    fixture.Window().activateWindow();
    (void)QTest::qWaitForWindowActive(&fixture.Window(), 2000);
}

TEST(TwoPlayersWindow, BothSidesMoveByClickAndUndoTakesBackOneMove)
{
    WindowFixture fixture;
    fixture.UseFastBoard();
    CReversiDlg& window = fixture.Open();
    ChoosePerson(fixture, QStringLiteral("Jörg"));
    ASSERT_TRUE(fixture.Checked(ID_OPPONENT_PERSON));
    fixture.StartGameAsBlack();
    EXPECT_EQ(window.NameText(BlackSide), "Player1");
    EXPECT_EQ(window.NameText(WhiteSide), "Jörg");

    fixture.ClickSquare(3, 2); // D3, Black
    ASSERT_EQ(window.Game().board.sideToMove, WhiteSide);
    EXPECT_FALSE(fixture.WaitFor([&] { return window.Game().board.sideToMove == BlackSide; }, 600))
        << "nobody thinks for White";
    EXPECT_TRUE(fixture.WaitFor([&] { return window.ClockText(WhiteSide) != "00:00"; }, 3000))
        << "White's clock runs on White's turn";
    const GameBoard afterBlack = window.Game().board;
    fixture.ClickSquare(2, 4); // C5, White
    ASSERT_EQ(window.Game().board.sideToMove, BlackSide);
    EXPECT_EQ(window.CounterText(WhiteSide), "3");

    fixture.Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window.Game().board, afterBlack) << "White's move, and only it, is taken back";
    fixture.ClickSquare(4, 2); // E3, White again
    EXPECT_EQ(window.Game().board.sideToMove, BlackSide);
}

TEST(TwoPlayersWindow, AGameBetweenTwoPeopleIsNotCounted)
{
    WindowFixture fixture;
    fixture.UseFastBoard();
    CReversiDlg& window = fixture.Open();
    ChoosePerson(fixture, QString());
    // Black to move with C1 and F8; White cannot answer C1, and F8 wipes it out.
    const GameBoard board = MakeBoard({"A1", "H8"}, {"B1", "G8"}, BlackSide);
    fixture.StartGameAsBlack(&board);
    EXPECT_EQ(window.NameText(WhiteSide), "Player 2");
    fixture.ClickSquare(2, 0);
    fixture.ClickSquare(5, 7);
    ASSERT_TRUE(fixture.GameIsOver());
    EXPECT_EQ(fixture.Status(1), "Black wins.");
    EXPECT_EQ(window.Profile().gamesPlayed, 0);
    EXPECT_TRUE(fixture.boxes.Messages().empty()) << "no next level is offered";
}

TEST(TwoPlayersWindow, TheChoiceIsKeptPerPlayerAndACancelKeepsTheComputer)
{
    WindowFixture fixture;
    fixture.Open();
    ChoosePerson(fixture, std::nullopt);
    EXPECT_TRUE(fixture.Checked(ID_OPPONENT_COMPUTER));
    EXPECT_FALSE(fixture.Checked(ID_OPPONENT_PERSON));

    ChoosePerson(fixture, QStringLiteral("Jörg"));
    fixture.Close();
    CReversiDlg& again = fixture.Open();
    EXPECT_TRUE(fixture.Checked(ID_OPPONENT_PERSON));
    fixture.StartGameAsBlack();
    EXPECT_EQ(again.NameText(WhiteSide), "Jörg");

    fixture.Choose(ID_OPPONENT_COMPUTER);
    fixture.Press(Qt::Key_F2);
    EXPECT_EQ(again.NameText(WhiteSide), "Computer");
}

} // namespace
