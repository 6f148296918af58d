/*
 * Tests the setup page, at index 3, of the preferences sheet, with its reset and uninstall
 * buttons. StorePlayedPlayer writes a profile, four option values, a board name, a window
 * placement and a saved game under the player's key, plus an Installed marker under the version
 * key. The tests then check which keys and values remain, what the fixture's profile, board name
 * and skip flag hold afterwards, and which message boxes appeared. Two tests go through
 * RunPreferences and press the button from a queued timer.
 */
#include "PreferencesSheetFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <array>

namespace {

class SetupPageTest : public PreferencesSheetTest
{
protected:
    // A player who has played: profile, options, placement and a kept game.
    void StorePlayedPlayer()
    {
        CPlayerData played;
        played.nickname = "Ace";
        played.ranking = 1234;
        played.gamesPlayed = 9;
        ASSERT_TRUE(played.SaveProfile());
        CRegistry registry;
        registry.OpenKey(PlayerKey(), true);
        for (const char* option : {"ShowMoves", "MarkLast", "AltStartPos", "Sound"})
            registry.WriteInteger(option, 1);
        registry.WriteString("Board", "Wood.bmp");
        // Only the first byte of the placement is set and the rest are zero; the saved game is
        // 1760 zero bytes.
        registry.WriteBinary("WindowsPos", std::array<uint8_t, 44>{44});
        registry.WriteBinary("SavedGame", std::array<uint8_t, 1760>{});
        registry.OpenKey(RegistryVersionPath, true);
        registry.WriteInteger("Installed", 1);
        // profile is replaced as well, so the sheet starts from the stored player and not from
        // defaults.
        profile = played;
    }

    QPushButton* ResetButton() { return Find<QPushButton>("reset"); }
    QPushButton* UninstallButton() { return Find<QPushButton>("uninstall"); }
};

TEST_F(SetupPageTest, ResetIsOfferedAndUninstallIsHidden)
{
    Sheet().show();
    ShowPage(3);
    EXPECT_TRUE(ResetButton()->isVisible());
    EXPECT_TRUE(ResetButton()->isEnabled());
    EXPECT_FALSE(Find<QGroupBox>("uninstallGroup")->isVisible());
    EXPECT_FALSE(UninstallButton()->isVisible());
}

TEST_F(SetupPageTest, ResetRemovesTheStoredSettingsAndTheSavedGame)
{
    StorePlayedPlayer();
    // Set beforehand so the test can show that reset clears it again.
    skipSaveOnExit = true;
    ShowPage(3);
    ResetButton()->click();

    // Reset keeps the player's key but removes every value listed below from it.
    EXPECT_TRUE(KeyExists(PlayerKey()));
    for (const char* value : {"AltStartPos", "MarkLast", "ShowMoves", "Sound", "WindowsPos",
                              "PlayerData", "SavedGame", "Board"}) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(ValueExists(PlayerKey(), value));
    }
    // The installation marker under the version key survives a reset.
    EXPECT_TRUE(ValueExists(RegistryVersionPath, "Installed"));
    EXPECT_FALSE(skipSaveOnExit);
    // The button is disabled once it has been used.
    EXPECT_FALSE(ResetButton()->isEnabled());
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(SetupPageTest, ResetPutsWhatTheSheetHoldsBackToTheDefaultsAndTellsTheWindow)
{
    StorePlayedPlayer();
    boardFileName = "Wood.bmp";
    MakeTile(Boards() / "Default.bmp", 33, 33);
    MakeTile(Boards() / "Wood.bmp", 40, 40);
    int resets = 0;
    QObject::connect(&Sheet(), &CPreferencesSheet::SettingsReset, [&] { ++resets; });
    // Showing the board page first fills its list, so reset can be seen to move the selection
    // there to Default.
    ShowPage(2);
    ShowPage(3);
    ResetButton()->click();

    EXPECT_EQ(resets, 1);
    // Every profile field goes back to its default, not only those StorePlayedPlayer changed.
    EXPECT_EQ(profile.name, "Player1");
    EXPECT_EQ(profile.nickname, "");
    EXPECT_EQ(profile.ranking, 1000);
    EXPECT_EQ(profile.gamesPlayed, 0);
    EXPECT_EQ(profile.skillLevel, 3);
    EXPECT_EQ(boardFileName, "Default.bmp");
    EXPECT_EQ(Find<QLineEdit>("nickname")->text(), "");
    EXPECT_EQ(Find<QListWidget>("boards")->selectedItems().front()->text(), "Default");

    // OK writes the defaults, not the old profile.
    Sheet().accept();
    CPlayerData stored;
    ASSERT_TRUE(stored.LoadProfile());
    EXPECT_EQ(stored.nickname, "");
    EXPECT_EQ(stored.ranking, 1000);
    EXPECT_EQ(boardFileName, "Default.bmp");
}

TEST_F(SetupPageTest, PreferencesCommandPassesTheResetOnToTheWindow)
{
    StorePlayedPlayer();
    int resets = 0;
    QTimer::singleShot(0, [] {
        auto* sheet = qobject_cast<CPreferencesSheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        sheet->Pages()->setCurrentIndex(3);
        sheet->findChild<QPushButton*>("reset")->click();
        sheet->reject();
    });
    // The third argument is the reset callback. It runs once even though the sheet is then
    // cancelled, and the reset stays in the store.
    RunPreferences(nullptr, {profile, server, boardFileName, skipSaveOnExit}, [&] { ++resets; },
                   {});
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(profile.ranking, 1000);
    EXPECT_FALSE(ValueExists(PlayerKey(), "SavedGame"));
}

TEST_F(SetupPageTest, ResetOfAPlayerWithoutStoredSettingsLeavesAnEmptyKey)
{
    ShowPage(3);
    ResetButton()->click();
    // With nothing stored, reset still leaves the player's key in place, holds no profile and
    // shows no message.
    EXPECT_TRUE(KeyExists(PlayerKey()));
    EXPECT_FALSE(ValueExists(PlayerKey(), "PlayerData"));
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(SetupPageTest, UninstallRemovesEverythingAndNothingIsWrittenAfterwards)
{
    StorePlayedPlayer();
    ShowPage(3);
    UninstallButton()->click();

    // Uninstall removes the player, version and product keys.
    EXPECT_FALSE(KeyExists(PlayerKey()));
    EXPECT_FALSE(KeyExists(RegistryVersionPath));
    EXPECT_FALSE(KeyExists(RegistryProductPath));
    EXPECT_TRUE(skipSaveOnExit);
    EXPECT_FALSE(UninstallButton()->isEnabled());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "All Discora 2001 registry settings have been removed.");
    // Exactly one message box appears, with the information icon.
    EXPECT_EQ(messages.Messages()[0].flags & MB_ICONMASK, MB_ICONINFORMATION);

    // The pages no longer write to the store.
    ShowPage(1);
    Find<QLineEdit>("nickname")->setText("Back again");
    // Accept still succeeds after uninstall, but the product key is not written again.
    Sheet().accept();
    EXPECT_EQ(Sheet().result(), QDialog::Accepted);
    EXPECT_FALSE(KeyExists(RegistryProductPath));
}

TEST_F(SetupPageTest, UninstallKeepsTheKeysOfOtherPlayers)
{
    StorePlayedPlayer();
    CPlayerData other;
    other.name = "Other";
    ASSERT_TRUE(other.SaveProfile());
    ShowPage(3);
    UninstallButton()->click();
    EXPECT_FALSE(KeyExists(PlayerKey()));
    // Only this player's key and the installation marker go; another player's profile stays.
    EXPECT_FALSE(ValueExists(RegistryVersionPath, "Installed"));
    EXPECT_TRUE(ValueExists(RegistryBasePath + "Other", "PlayerData"));
}

TEST_F(SetupPageTest, ResetAfterUninstallLetsTheWindowSaveAgain)
{
    ShowPage(3);
    UninstallButton()->click();
    // Reset after uninstall clears the skip flag and creates the player's key again.
    ResetButton()->click();
    EXPECT_FALSE(skipSaveOnExit);
    EXPECT_TRUE(KeyExists(PlayerKey()));
}

} // namespace
