/*
 * Tests the preferences sheet through its fixture. Each test sets the fixture's `profile` or
 * `server` data, may show a page, finds child widgets by object name, and checks their text, state
 * and limits. It then drives Apply, `accept()` or `reject()` and checks the results three ways:
 * through the in-memory structures, through fresh `LoadProfile`/`LoadServerSetup` reads, and
 * through `ValueExists` on the stored keys. The fixture's `messages` records every message box a
 * refusal raises. Two parameterised suites push time texts and bad spectator counts through the
 * server page.
 */
#include "PreferencesSheetFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Takes the first `QDialogButtonBox` child of the sheet and returns its Apply button. The tests
// read its enabled state to learn whether the sheet counts itself as changed.
QPushButton* ApplyButton(CPreferencesSheet& sheet)
{
    return sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Apply);
}

// Checks the state of a freshly built sheet: page 0 is current and Apply is off, because nothing
// has been edited yet.
TEST_F(PreferencesSheetTest, ShowsItsFourPagesInOrderWithThePlayerPageFirst)
{
    EXPECT_EQ(Sheet().windowTitle(), "Discora Preferences");
    QTabWidget* pages = Sheet().Pages();
    ASSERT_EQ(pages->count(), 4);
    EXPECT_EQ(pages->tabText(0), "Player");
    EXPECT_EQ(pages->tabText(1), "Server setup (multiplayer)");
    EXPECT_EQ(pages->tabText(2), "Board");
    EXPECT_EQ(pages->tabText(3), "Setup");
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_FALSE(ApplyButton(Sheet())->isEnabled());
}

// The profile is filled before the first `Find`, so the page must pick these values up when it is
// filled. The name list holds one entry, and both create and delete stay disabled.
TEST_F(PreferencesSheetTest, PlayerPageShowsTheProfileWithCreateAndDeleteOff)
{
    profile.nickname = "Ace";
    profile.email = "ace@example.org";
    auto* names = Find<QComboBox>("playerName");
    ASSERT_EQ(names->count(), 1);
    EXPECT_EQ(names->currentText(), "Player1");
    EXPECT_EQ(Find<QLineEdit>("nickname")->text(), "Ace");
    EXPECT_EQ(Find<QLineEdit>("email")->text(), "ace@example.org");
    EXPECT_FALSE(Find<QPushButton>("newPlayer")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("deletePlayer")->isEnabled());
    EXPECT_TRUE(Find<QLineEdit>("furtherText")->isHidden());
}

// Typing 40 and 140 characters leaves 32 and 128 in the edits. The limits are `maxLength` values,
// so extra keys are dropped rather than cut off later.
TEST_F(PreferencesSheetTest, PlayerEditsRefuseTypingBeyondTheirLimits)
{
    Sheet().show();
    auto* nickname = Find<QLineEdit>("nickname");
    auto* email = Find<QLineEdit>("email");
    QTest::keyClicks(nickname, QString(40, 'n'));
    QTest::keyClicks(email, QString(140, 'e'));
    EXPECT_EQ(nickname->text().size(), 32);
    EXPECT_EQ(email->text().size(), 128);
}

// Typed keys and a programmatic `setText` both count as changes. After Apply the button turns off
// again, and the new values appear both in `profile` and in a separately loaded `CPlayerData`.
TEST_F(PreferencesSheetTest, AKeyOnThePlayerPageEnablesApplyWhichSavesTheProfile)
{
    Sheet().show();
    auto* nickname = Find<QLineEdit>("nickname");
    QTest::keyClicks(nickname, "Speedy");
    Find<QLineEdit>("email")->setText("me@example.org");
    EXPECT_TRUE(ApplyButton(Sheet())->isEnabled());

    ApplyButton(Sheet())->click();
    EXPECT_FALSE(ApplyButton(Sheet())->isEnabled());
    EXPECT_EQ(profile.nickname, "Speedy");
    CPlayerData stored;
    ASSERT_TRUE(stored.LoadProfile());
    EXPECT_EQ(stored.nickname, "Speedy");
    EXPECT_EQ(stored.email, "me@example.org");
}

// Rejecting after an edit leaves `profile.nickname` empty and writes no PlayerData value.
TEST_F(PreferencesSheetTest, CancelAppliesNothing)
{
    Find<QLineEdit>("nickname")->setText("Speedy");
    Sheet().reject();
    EXPECT_EQ(profile.nickname, "");
    EXPECT_FALSE(ValueExists(PlayerKey(), "PlayerData"));
}

// The player page is page 0 and is shown by default, so OK stores it. The server page was never
// shown, so its changed `gameName` is not written and DefServerSetup stays absent.
TEST_F(PreferencesSheetTest, OkAppliesOnlyThePagesThatWereShown)
{
    server.gameName = "Never shown";
    Find<QLineEdit>("nickname")->setText("Speedy");
    Sheet().accept();
    EXPECT_EQ(Sheet().result(), QDialog::Accepted);
    EXPECT_TRUE(ValueExists(PlayerKey(), "PlayerData"));
    EXPECT_FALSE(ValueExists(RegistryBasePath, "DefServerSetup"));
}

// The 150 seconds show as "00:02:30" (2 min 30 s). A stored mode of 1 still opens with one-on-one
// checked, because only the name and one-on-one are usable; every other server control is
// disabled.
TEST_F(PreferencesSheetTest, ServerPageShowsTheDefaultsWithOnlyNameAndOneOnOneUsable)
{
    server.gameName = "Friday game";
    server.gameMode = 1; // stored "Tournament"
    server.maxTimeSeconds = 150;
    ShowPage(1);

    EXPECT_EQ(Find<QLineEdit>("gameName")->text(), "Friday game");
    EXPECT_EQ(Find<QLineEdit>("maxTime")->text(), "00:02:30");
    EXPECT_EQ(Find<QLineEdit>("maxSpectators")->text(), "50");
    EXPECT_TRUE(Find<QRadioButton>("oneOnOne")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("tournament")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("spectatorHints")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("spectatorChat")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("allowSpectators")->isChecked());

    EXPECT_TRUE(Find<QLineEdit>("gameName")->isEnabled());
    EXPECT_TRUE(Find<QRadioButton>("oneOnOne")->isEnabled());
    for (const char* off : {"allowSpectators", "maxSpectators", "spectatorHints", "spectatorChat",
                            "timeAttack", "maxTime", "tournament"}) {
        SCOPED_TRACE(off);
        EXPECT_FALSE(Find<QWidget>(off)->isEnabled());
    }
    EXPECT_EQ(Find<QLineEdit>("gameName")->maxLength(), 128);
    EXPECT_EQ(Find<QLineEdit>("maxTime")->maxLength(), 8);
    // Filling the page is not a change.
    EXPECT_FALSE(ApplyButton(Sheet())->isEnabled());
}

// A text typed into "maxTime" and the number of seconds Apply is expected to store for it.
struct TimeCase
{
    const char* text;
    int32_t seconds;
};

class ServerTimeTest : public PreferencesSheetTest, public ::testing::WithParamInterface<TimeCase>
{
};

// Apply stores the name, a mode of 0 and the parsed time, and also writes the seconds back into
// `server`.
TEST_P(ServerTimeTest, ApplyStoresTheGameNameModeAndTime)
{
    ShowPage(1);
    Find<QLineEdit>("gameName")->setText("Evening");
    Find<QLineEdit>("maxTime")->setText(GetParam().text);
    EXPECT_TRUE(ApplyButton(Sheet())->isEnabled());
    ApplyButton(Sheet())->click();

    ServerSetup stored;
    ASSERT_TRUE(stored.LoadServerSetup());
    EXPECT_EQ(stored.gameName, "Evening");
    EXPECT_EQ(stored.maxTimeSeconds, GetParam().seconds);
    EXPECT_EQ(stored.gameMode, 0);
    EXPECT_EQ(server.maxTimeSeconds, GetParam().seconds);
}

// Worked cases: "1:30:00" is 3600 + 1800 = 5400 s and "01:01:01" is 3600 + 60 + 1 = 3661 s. An
// empty or all-zero text stores 150 s, the value the test expects for them.
INSTANTIATE_TEST_SUITE_P(Times, ServerTimeTest,
                         ::testing::Values(TimeCase{"1:30:00", 5400}, TimeCase{"", 150},
                                           TimeCase{"0:0:0", 150}, TimeCase{"01:01:01", 3661}));

// A spectator-count text and the text of the first message box it must raise.
struct RefusalCase
{
    const char* spectators;
    const char* message;
};

class ServerRefusalTest : public PreferencesSheetTest,
                          public ::testing::WithParamInterface<RefusalCase>
{
};

// "Max:" cannot be edited by the user; its check still guards whatever the field holds.
TEST_P(ServerRefusalTest, BadSpectatorCountKeepsThePageOpenWithItsMessage)
{
    // The bad count is put in while page 1 is current. Switching to page 2 is then refused, so the
    // page stays at index 1. OK is refused as well, so two messages are recorded in total; the
    // first is checked for its text and exclamation flags, and nothing is stored.
    ShowPage(1);
    Find<QLineEdit>("maxSpectators")->setText(GetParam().spectators);

    ShowPage(2);
    EXPECT_EQ(Sheet().Pages()->currentIndex(), 1);
    Sheet().accept();
    EXPECT_NE(Sheet().result(), QDialog::Accepted);
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, GetParam().message);
    EXPECT_EQ(messages.Messages()[0].flags, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_FALSE(ValueExists(RegistryBasePath, "DefServerSetup"));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ServerRefusalTest,
    ::testing::Values(RefusalCase{"many", "Please enter an integer."},
                      RefusalCase{"101", "Please enter an integer between 0 and 100."},
                      RefusalCase{"-1", "Please enter an integer between 0 and 100."}));

// A stored 500 is shown as 100. So OK passes the range check with no message, and
// `server.maxSpectators` becomes 100.
TEST_F(PreferencesSheetTest, SpectatorCountStoredOutOfRangeIsShownInRangeAndDoesNotTrapThePage)
{
    server.maxSpectators = 500;
    ShowPage(1);
    EXPECT_EQ(Find<QLineEdit>("maxSpectators")->text(), "100");
    Sheet().accept();
    EXPECT_EQ(Sheet().result(), QDialog::Accepted);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(server.maxSpectators, 100);
}

// Only showing and accepting the page is enough to turn a stored mode of 1 into 0.
TEST_F(PreferencesSheetTest, StoredTournamentReopensAsOneOnOne)
{
    server.gameMode = 1;
    ShowPage(1);
    Sheet().accept();
    ServerSetup stored;
    ASSERT_TRUE(stored.LoadServerSetup());
    EXPECT_EQ(stored.gameMode, 0);
}

// The window must be active for the F1 key to reach the sheet, so the test waits for that and
// asserts it before pressing. The handler must then run exactly once.
TEST_F(PreferencesSheetTest, F1AsksForHelp)
{
    int asked = 0;
    Sheet().SetHelpHandler([&] { ++asked; });
    Sheet().show();
    Sheet().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Sheet()));
    QTest::keyClick(&Sheet(), Qt::Key_F1);
    EXPECT_EQ(asked, 1);
}

} // namespace
