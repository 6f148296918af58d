/*
 * Checks that the multiplayer windows use the German language file and show no English text of
 * their own. A namespace-scope initializer sets LANGUAGE before the tests run. Check shows a
 * window, saves a picture of it, gathers every visible text and fails on any that contains an
 * English multiplayer string whose German text is different. One test proves the German file is
 * loaded, one checks each multiplayer dialog in turn (two of them again in a second state), and
 * one checks the turn text in the status bar.
 */
#include "WindowTestSupport.h"

#include "net/NetSession.h"
#include "strings/LocalStrings.h"
#include "strings/MultiplayerTexts.h"
#include "strings/OwnStrings.h"
#include "support/LoopbackSessionConfig.h"
#include "ui/ReversiDlg.h"
#include "ui/multiplayer/AddressDlg.h"
#include "ui/multiplayer/ConnectDlg.h"
#include "ui/multiplayer/CreateGameDlg.h"
#include "ui/multiplayer/GamesDlg.h"
#include "ui/multiplayer/LobbyStatusDlg.h"
#include "ui/multiplayer/NewGameDlg.h"
#include "ui/multiplayer/SpectatorDlg.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Run with the German language file: the multiplayer windows show no English
// text of their own. Each window is also kept as a picture in the artefacts
// folder.

namespace {

// The language is chosen once, at the first text loaded: before main().
const bool german = [] {
    // The environment variable is set during static initialization, so it is in place before any
    // test loads a string.
    qputenv("LANGUAGE", "de");
    return true;
}();

// Every text a user reads in `window`: its title, labels, buttons, group boxes
// and list lines.
QStringList ShownTexts(const QWidget& window)
{
    // findChildren searches all descendants, not only direct children, so texts in nested layouts
    // and group boxes are found too.
    QStringList texts{window.windowTitle()};
    for (const QLabel* label : window.findChildren<QLabel*>())
        texts << label->text();
    // Only buttons visible within the window are read, because a hidden button shows the user
    // nothing; labels, group titles and list lines are taken whatever their visibility.
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&window))
            texts << button->text();
    for (const QGroupBox* group : window.findChildren<QGroupBox*>())
        texts << group->title();
    for (const QListWidget* list : window.findChildren<QListWidget*>())
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
    return texts;
}

// The English texts of the multiplayer table that German says otherwise.
QStringList EnglishOnly()
{
    QStringList english;
    for (const OwnString& own : OwnStringTable())
        if (own.id >= 1600 && own.id < 1700 && LoadLocalString(own.id) != own.text)
            english << QString::fromUtf8(own.text).remove(QStringLiteral("%s")).trimmed();
    return english;
}

class MultiplayerGermanTest : public ::testing::Test
{
protected:
    void Check(QWidget& window, const char* picture)
    {
        window.show();
        // The window is shown and sized to its layout first, so the grab below captures it at its
        // real size.
        window.adjustSize();
        const QDir artefacts(QStringLiteral(DISCORA_ARTIFACT_DIR));
        // mkpath creates the artefacts folder if it is missing, so the save cannot fail for want
        // of it.
        artefacts.mkpath(QStringLiteral("."));
        EXPECT_TRUE(window.grab().save(artefacts.filePath(picture)));
        for (const QString& shown : ShownTexts(window))
            for (const QString& english : EnglishOnly())
                EXPECT_FALSE(shown.contains(english))
                    << picture << ": \"" << shown.toStdString() << "\" is English";
        // The window is hidden after checking, so the next window in the test is not stacked over
        // it.
        window.hide();
    }

    WindowFixture fixture;
    // One loopback session is shared by the dialogs that take a session in the tests below.
    CNetSession session{LoopbackSessionConfig()};
};

TEST_F(MultiplayerGermanTest, TheLanguageFileIsGerman)
{
    ASSERT_TRUE(german);
    // One known translation is checked exactly, so a missing German file fails here with a clear
    // message instead of as many English-text failures later.
    ASSERT_EQ(LoadLocalString(IDS_JOIN_FAILED), "Dem Spiel konnte nicht beigetreten werden.");
}

TEST_F(MultiplayerGermanTest, EveryMultiplayerWindowSpeaksGerman)
{
    CReversiDlg& main = fixture.Open();
    CConnectDlg connect(session, main, nullptr);
    // The connect dialog is filled before checking, so its list lines are among the texts
    // compared.
    ASSERT_TRUE(connect.Populate());
    Check(connect, "german-connect.png");
    CGamesDlg games(session, 0, nullptr);
    Check(games, "german-games.png");
    CCreateGameDlg create("Freitagsspiel", nullptr);
    Check(create, "german-create-game.png");
    CLobbyStatusDlg lobby(
        false, [] { return std::optional<HRESULT>(); }, nullptr);
    Check(lobby, "german-lobby-status.png");
    CAddressDlg address(nullptr);
    Check(address, "german-address.png");
    CNewGameDlg newGame(session, {}, {}, nullptr);
    Check(newGame, "german-new-game.png");
    // GameStarting changes what the new-game window shows, so the window is checked a second time
    // in that state.
    newGame.GameStarting();
    Check(newGame, "german-new-game-starting.png");
    CSpectatorDlg spectator({}, nullptr);
    Check(spectator, "german-spectator.png");
    // The spectator window is checked again once its status line holds a loaded German text.
    spectator.SetStatus(LoadLocalString(IDS_WAITING_FOR_BOARD));
    Check(spectator, "german-spectator-waiting.png");
}

TEST_F(MultiplayerGermanTest, TheTurnTextNamesTheSideInGerman)
{
    fixture.Open();
    fixture.StartGameAsBlack();
    // Status field 1 holds the turn text once the game has started with the player as Black.
    EXPECT_EQ(fixture.Status(1), "Warte auf den Zug von Schwarz...");
}

} // namespace
