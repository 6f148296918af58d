/*
 * Drives the games dialog on a loopback session before any game is found. Each test builds its own
 * WindowFixture, session and dialog. The list holds a single hint line and the join button stays
 * disabled. The search button switches between searching and idle, and the hint text changes with
 * it. Cancel and Escape both close the dialog, each with its own result.
 */
#include "WindowTestSupport.h"

#include "net/NetSession.h"
#include "support/LoopbackSessionConfig.h"
#include "ui/multiplayer/GamesDlg.h"

#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The games dialog before any game is found: its hint line, the join button,
// and the ways out.
class GamesDialogTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so the session exists before the dialog that is
    // given it.
    GamesDialogTest() : session(LoopbackSessionConfig()), dialog(session, 0, nullptr) {}

    QListWidget* List() { return dialog.findChild<QListWidget*>("control1001"); }
    QPushButton* Button(const char* name) { return dialog.findChild<QPushButton*>(name); }

    WindowFixture fixture;
    CNetSession session;
    CGamesDlg dialog;
};

TEST_F(GamesDialogTest, HintLineUntilGamesAreFound)
{
    ASSERT_EQ(List()->count(), 1);
    EXPECT_EQ(List()->item(0)->text(),
              "Click Start Search to see a list of games. Click Create to start a new game.");
    EXPECT_TRUE(List()->item(0)->isSelected());
    // With only the hint in the list there is nothing to join.
    EXPECT_FALSE(Button("control1002")->isEnabled());
    EXPECT_EQ(Button("control1013")->text(), "Start Search");

    // A double click on the hint joins nothing and says so.
    emit List()->itemDoubleClicked(List()->item(0));
    EXPECT_EQ(fixture.boxes.Texts(),
              (std::vector<std::string>{"There are no games to join. You can create a game by "
                                        "clicking the create button"}));
    // The message box is all that happens: the dialog stays open with no result.
    EXPECT_EQ(dialog.result(), 0);

    Button("control1013")->click();
    EXPECT_EQ(Button("control1013")->text(), "Searching...");
    // The hint changes only after the click returns, so the test waits for it instead of checking
    // at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return List()->item(0)->text() == "Looking for games..."; }));
    EXPECT_FALSE(Button("control1002")->isEnabled());
    Button("control1013")->click();
    EXPECT_EQ(Button("control1013")->text(), "Start Search");
    EXPECT_EQ(List()->item(0)->text(),
              "Click Start Search to see a list of games. Click Create to start a new game.");
}

// The hint is read, not scrolled to: the list is wide enough for it.
TEST_F(GamesDialogTest, HintLineFitsTheList)
{
    // Shown and exposed so the list and its viewport have real widths to compare.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QRect hint = List()->visualItemRect(List()->item(0));
    EXPECT_LE(hint.width(), List()->viewport()->width());
    EXPECT_FALSE(List()->horizontalScrollBar()->isVisible());
}

TEST_F(GamesDialogTest, CancelGoesBackAndEscapeEndsTheWizard)
{
    Button("control1005")->click();
    // Cancel gives 2 and Escape gives 3, so the two ways out stay distinguishable.
    EXPECT_EQ(dialog.result(), 2);

    // A second dialog, because the first has already finished.
    CGamesDlg other(session, 0, nullptr);
    other.show();
    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_EQ(other.result(), 3);
}

} // namespace
