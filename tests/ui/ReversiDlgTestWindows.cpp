// The menu commands that open the program's other windows.
#include "WindowTestSupport.h"

#include "extras/HelpWindow.h"
#include "settings/Registry.h"
#include "settings/WindowPlacement.h"
#include "ui/CommandIds.h"
#include "ui/ReversiDlg.h"
#include "ui/chat/ChatDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

// F1 leaves the help as a child of the main window, so findChild on the window reaches it, and it
// must open at its contents page.
TEST(ReversiDlgWindows, F1OpensTheHelpAtItsContents)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    fixture.Press(Qt::Key_F1);
    auto* help = window.findChild<CHelpWindow*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->CurrentPage(), CHelpWindow::kContentsPage);
}

TEST(ReversiDlgWindows, AboutAndPreferencesOpenAsModalWindows)
{
    WindowFixture fixture;
    fixture.Open();
    // CloseModalOpenedBy returns only after the About box was found and closed; any non-empty
    // title passes here, while the Preferences title is checked exactly.
    const ModalSeen about = CloseModalOpenedBy(fixture, [&] { fixture.Choose(ID_APP_ABOUT); });
    EXPECT_FALSE(about.title.isEmpty());
    const ModalSeen preferences =
        CloseModalOpenedBy(fixture, [&] { fixture.Choose(ID_OPTION_PREFERENCES); });
    EXPECT_EQ(preferences.title, "Discora Preferences");
}

TEST(ReversiDlgWindows, CreditsHideTheWindowUntilTheyClose)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    // mainVisible is read while the credits are still up, so the first check sees the window
    // hidden and the second sees it shown again after they close.
    const ModalSeen credits = CloseModalOpenedBy(fixture, [&] { fixture.Choose(ID_HELP_CREDITS); });
    EXPECT_FALSE(credits.mainVisible);
    EXPECT_TRUE(window.isVisible());
}

// Opens the credits from inside the window's own modal run to check that closing them does not
// return from RunUntilClosed.
TEST(ReversiDlgWindows, CreditsDoNotEndTheWindowsModalRun)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    bool runningAfterCredits = false;
    QTimer finish;
    finish.setSingleShot(true);
    QObject::connect(&finish, &QTimer::timeout, [&] {
        runningAfterCredits = window.isVisible();
        window.reject();
    });
    // The zero-delay timer fires only once RunUntilClosed has entered its loop, so the credits
    // open inside that run; 200 ms after they close, the finish timer records whether the window
    // is still shown and rejects it, which is what ends the run.
    QTimer::singleShot(0, &window, [&] {
        CloseModalOpenedBy(fixture, [&] { fixture.Choose(ID_HELP_CREDITS); });
        finish.start(200);
    });
    window.RunUntilClosed();
    // Stops the finish timer in case the run ended before it fired.
    finish.stop();
    EXPECT_TRUE(runningAfterCredits) << "the window's run ended with the credits";
}

TEST(ReversiDlgWindows, ChatConsoleMovePlaysOnTheBoard)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    fixture.StartGameAsBlack();
    fixture.Press(Qt::Key_F11);
    auto* chat = window.findChild<CChatDlg*>();
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->isVisible());

    auto* input = chat->findChild<QLineEdit*>();
    ASSERT_NE(input, nullptr);
    // The console line =D3 plays D3 for Black, so from the start position Black has 4 discs and
    // White 1.
    input->setText("=D3");
    chat->Submit();
    EXPECT_EQ(window.CounterText(BlackSide), "4");
    EXPECT_EQ(window.CounterText(WhiteSide), "1");
}

// The keys and the move put state in the window that closing would write back; after Reset in the
// sheet, the checks below show that only defaults reach the registry.
TEST(ReversiDlgWindows, PreferencesResetLeavesNothingOldToWriteBackOnClose)
{
    WindowFixture fixture;
    {
        CReversiDlg& window = fixture.Open();
        fixture.Press(Qt::Key_F5);
        fixture.Press(Qt::Key_F6);
        window.move(137, 91);
        bool reset = false;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The sheet is modal inside the main window's run, so this timer keeps firing and
            // finds it as the active modal widget other than the window.
            QWidget* sheet = QApplication::activeModalWidget();
            if (sheet == nullptr || sheet == &window)
                return;
            poll.stop();
            if (auto* button = sheet->findChild<QPushButton*>("reset")) {
                button->click();
                reset = true;
            }
            sheet->close();
        });
        poll.start();
        fixture.Choose(ID_OPTION_PREFERENCES);
        ASSERT_TRUE(reset);
        EXPECT_FALSE(fixture.Checked(ID_OPTION_SHOWMOVES));
        EXPECT_FALSE(fixture.Checked(ID_OPTION_MARKLAST));
        fixture.Close();
    }
    // Despite the move to 137, 91, no placement is stored for Player1 after the reset.
    EXPECT_FALSE(LoadWindowPlacement("Player1").has_value());
    CRegistry registry;
    registry.OpenKey(RegistryBasePath + "Player1", true);
    EXPECT_EQ(registry.ReadInteger("ShowMoves"), 0);
    EXPECT_EQ(registry.ReadInteger("MarkLast"), 0);
}
