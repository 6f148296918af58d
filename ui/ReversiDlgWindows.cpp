#include "ui/ReversiDlg.h"

#include "audio/DirectMusicPlayer.h"
#include "audio/ProgramResources.h"
#include "extras/AboutDlg.h"
#include "extras/CreditsDlg.h"
#include "extras/HelpWindow.h"
#include "net/NetLog.h"
#include "net/NetSession.h"
#include "ui/BoardView.h"
#include "ui/CommandIds.h"
#include "ui/MainMenu.h"
#include "ui/ProgramGlobals.h"
#include "ui/chat/ChatDlg.h"
#include "ui/prefs/PreferencesSheet.h"

#include <memory>

// The other windows the menu commands open: preferences, chat, help, credits
// and the About box.

void CReversiDlg::OnPreferences()
{
    PreferencesData data{playerData, serverSetup, BoardFileName, SkipSaveOnExit};
    const PreferencesOutcome outcome = RunPreferences(
        this, data, [this] { ResetOptionsToDefaults(); }, [this] { OnHelpContents(); });
    if (outcome.boardChanged) {
        if (!boardView->LoadBoard()) {
            // Without any board picture the program cannot go on.
            failedToStart = true;
            reject();
            return;
        }
        RepaintWindow();
        if (!SkipSaveOnExit)
            SaveOptions();
    }
    GameNameBuffer = serverSetup.gameName;
    if (!playerData.nickname.empty())
        LocalPlayerName = playerData.nickname;
    UpdatePlayerNames();
}

// After "&Reset" of the preferences nothing old may be written back on close:
// the options, the level and the window placement return to their defaults.
void CReversiDlg::ResetOptionsToDefaults()
{
    placementReset = true;
    if (options.showMoves)
        ToggleShowMoves();
    if (options.markLast)
        ToggleMarkLast();
    if (options.altStartPos)
        ToggleAltStartPos();
    if (!options.sound && soundAvailable)
        ToggleSound();
    SetSkillLevel(playerData.skillLevel, false);
}

// The chat console is made when first needed and then kept, hidden or shown.
CChatDlg& CReversiDlg::ChatWindow()
{
    if (chatDlg == nullptr) {
        chatDlg = new CChatDlg(this, *this);
        // A window of its own: usable while a setup window disables the main window.
        chatDlg->setEnabled(true);
    }
    return *chatDlg;
}

void CReversiDlg::OnChat()
{
    CChatDlg& chat = ChatWindow();
    chat.UpdatePlayerList(net->ParticipantNames());
    chat.Open();
}

void CReversiDlg::ReceiveChat(const std::string& text)
{
    // Quoted and escaped: the text comes from the network.
    qCInfo(lcNetwork) << "chat line arrived:" << QString::fromStdString(text);
    // The console opens itself for a line that arrives.
    ChatWindow().ReceiveChat(text);
}

void CReversiDlg::OnHelpContents()
{
    ShowHelpContents(this);
}

void CReversiDlg::OnCredits()
{
    CreditsMusic music;
    // A machine without a sound device started silent; its credits scroll
    // silently too, instead of reporting a music port that cannot be had.
    std::unique_ptr<CDirectMusicPlayer> player;
    if (soundAvailable) {
        player = std::make_unique<CDirectMusicPlayer>(this);
        music.start = [&player] {
            const std::filesystem::path tune =
                player->ExtractResourceToFile(CreditsMusicType, CreditsMusicName, CreditsMusicFile);
            if (!tune.empty() && player->LoadAndPrepare(tune))
                player->Play(60);
        };
        music.stop = [&player] { player->Stop(); };
    }
    standingAside = true;
    ::ShowCredits(this, music);
    standingAside = false;
}

void CReversiDlg::OnAbout()
{
    ShowAboutBox(this);
}

// The chat console's view of the window.

// Waiting in the new-game or spectator window counts: the console then
// disconnects and does not connect a second time.
bool CReversiDlg::IsMultiplayerRunning() const
{
    return multiplayerActive || net->IsConnected();
}

// A spectator's side is the host's: its "=A3" then goes out as a chat line,
// and the move itself is neither sent nor played.
bool CReversiDlg::CanLocalPlayerMove() const
{
    return !gameOver && !computerVsComputer && !replayActive &&
           game.board.sideToMove == game.humanSide && !boardView->IsAnimating();
}

std::string CReversiDlg::ChatName() const
{
    if (!LocalPlayerName.empty())
        return LocalPlayerName;
    return playerData.nickname.empty() ? playerData.name : playerData.nickname;
}

void CReversiDlg::ConnectMultiplayer()
{
    OnStartMultiplayer();
}

void CReversiDlg::DisconnectMultiplayer()
{
    Disconnect();
}

void CReversiDlg::ExitProgram()
{
    OnExit();
}

void CReversiDlg::ShowCredits()
{
    OnCredits();
}
