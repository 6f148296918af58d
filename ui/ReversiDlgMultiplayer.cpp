#include "ui/ReversiDlg.h"

#include "net/NetSession.h"
#include "record/SavedGame.h"
#include "settings/MessageBox.h"
#include "settings/RecordFields.h"
#include "strings/MultiplayerTexts.h"
#include "strings/WindowText.h"
#include "ui/Artwork.h"
#include "ui/BoardCursor.h"
#include "ui/BoardView.h"
#include "ui/CommandIds.h"
#include "ui/ProgramGlobals.h"
#include "ui/chat/ChatDlg.h"
#include "ui/multiplayer/NewGameDlg.h"
#include "ui/multiplayer/SpectatorDlg.h"

#include <QShortcut>
#include <QTimer>

#include <utility>

// The window's side of a multiplayer game: getting in and out, the mode
// switches and the moves it sends; the moves themselves go through the same
// controller as any other.

bool CReversiDlg::IsHost() const
{
    return net->IsHost() && net->IsConnected();
}

bool CReversiDlg::IsSpectator() const
{
    return net->IsSpectator();
}

void CReversiDlg::SetNetSession(std::unique_ptr<CNetSession> session)
{
    // The session replaced disconnects as it goes.
    net = std::move(session);
}

std::string CReversiDlg::NetLocalName() const
{
    return net->LocalPlayerName;
}

std::string CReversiDlg::NetOpponentName() const
{
    return net->OpponentName;
}

bool CReversiDlg::SendMove(int x, int y)
{
    if (IsSpectator())
        return true;
    std::string clock;
    if (game.board.sideToMove == game.humanSide) {
        const int64_t total = game.humanSide == BlackSide ? blackTotal : whiteTotal;
        clock = FormatClockText(total + (Now() - turnStart));
    }
    return net->SendMove(x, y, clock);
}

bool CReversiDlg::SendChatText(const std::string& text)
{
    return net->SendChatText(text);
}

CChatHost::ServerVersion CReversiDlg::LastServerVersion() const
{
    return {net->Version().productText, net->Version().protocolVersion};
}

// Every new game of the host is announced before its board is set up.
void CReversiDlg::StartMultiplayerGame()
{
    if (!IsHost())
        return;
    whoStarts = static_cast<int32_t>(SystemMilliseconds() & 1);
    net->SendStartGame(options.altStartPos != 0, whoStarts, yourColour);
}

void CReversiDlg::OnStartMultiplayer()
{
    // However it is asked for, a connect ends a replay before the wizard opens.
    StopReplay();
    if (!singlePlayChoices)
        singlePlayChoices = SinglePlayChoices{yourColour, whoStarts, options.altStartPos};
    net->LocalPlayerName = FitText(ChatName(), NetNameSize);
    if (net->GameName.empty())
        net->GameName = GameNameBuffer;
    if (net->Connect(*this) != DP_OK) {
        ShowMessageBox(LoadLocalString(128), LoadLocalString(111), MB_OK | MB_ICONINFORMATION);
        return;
    }
    LocalPlayerName = net->LocalPlayerName;
    GameNameBuffer = net->GameName;
    netTimer->start();
    if (IsSpectator()) {
        OpenSpectatorWindow();
        return;
    }
    OpenNewGameWindow();
    if (IsHost()) {
        // Where friends reach this game, for the host to pass on.
        for (const std::string& address : net->HostAddresses())
            ChatWindow().AppendLine(
                WindowText(IDS_OTHERS_CAN_JOIN) + QString::fromStdString(address), false);
    }
}

// While a multiplayer window is open the main window is disabled, but the
// window's drain goes on, and the chat console (F11) stays at hand.
void CReversiDlg::OpenNewGameWindow()
{
    if (newGameDlg != nullptr) {
        newGameDlg->Reset();
        BlockForSetupWindow(newGameDlg);
        return;
    }
    newGameDlg = new CNewGameDlg(
        *net, [this](int result) { FinishMultiplayerSetup(result); }, net->HostAddresses(), this);
    BlockForSetupWindow(newGameDlg);
    newGameDlg->show();
}

void CReversiDlg::OpenSpectatorWindow()
{
    if (spectatorDlg != nullptr)
        return;
    spectatorDlg = new CSpectatorDlg([this](int result) { FinishSpectatorSetup(result); }, this);
    BlockForSetupWindow(spectatorDlg);
    spectatorDlg->show();
}

void CReversiDlg::BlockForSetupWindow(QDialog* setupWindow)
{
    setupWindow->setWindowModality(Qt::NonModal);
    if (setupWindow->findChild<QShortcut*>(QStringLiteral("chatKey")) == nullptr) {
        auto* chatKey = new QShortcut(QKeySequence(Qt::Key_F11), setupWindow);
        chatKey->setObjectName(QStringLiteral("chatKey"));
        connect(chatKey, &QShortcut::activated, this, [this] { OnChat(); });
    }
    setEnabled(false);
    // Windows of their own may be enabled while their owner is not.
    setupWindow->setEnabled(true);
    if (chatDlg != nullptr)
        chatDlg->setEnabled(true);
}

void CReversiDlg::UnblockAfterSetupWindow()
{
    if (newGameDlg != nullptr || spectatorDlg != nullptr || isEnabled())
        return;
    setEnabled(true);
    // The keys go to the board again, unless the player is typing in the console.
    if (chatDlg == nullptr || !chatDlg->isActiveWindow())
        activateWindow();
}

// The host has its two players: this copy watches the game instead.
void CReversiDlg::WatchInsteadOfPlaying()
{
    if (newGameDlg != nullptr) {
        CNewGameDlg* dialog = std::exchange(newGameDlg, nullptr);
        dialog->Dismiss();
        dialog->deleteLater();
    }
    OpenSpectatorWindow();
}

void CReversiDlg::ReturnToSinglePlay()
{
    net->Disconnect();
    net->ClearSpectator();
    netTimer->stop();
    multiplayerActive = false;
    for (QDialog* open : {static_cast<QDialog*>(newGameDlg), static_cast<QDialog*>(spectatorDlg)})
        if (open != nullptr)
            open->deleteLater();
    newGameDlg = nullptr;
    spectatorDlg = nullptr;
    UnblockAfterSetupWindow();
    if (chatDlg != nullptr)
        chatDlg->UpdatePlayerList({});
    if (singlePlayChoices)
        options.altStartPos = singlePlayChoices->altStartPos;
    SetMenu(IDR_MENU_SINGLE);
    if (singlePlayChoices) {
        OnWhoStarts(singlePlayChoices->whoStarts);
        OnYourColour(singlePlayChoices->yourColour);
        singlePlayChoices.reset();
    }
    UpdateBoardPointer();
    StartNewGame();
}

void CReversiDlg::FinishMultiplayerSetup(int result)
{
    if (newGameDlg != nullptr)
        newGameDlg->deleteLater();
    newGameDlg = nullptr;
    UnblockAfterSetupWindow();
    if (result == IDCANCEL) {
        ReturnToSinglePlay();
        return;
    }
    multiplayerActive = true;
    if (!IsHost()) {
        // A joined player waits for the host's start message.
        SetMenu(IDR_MENU_JOINED);
        return;
    }
    StartNewGame();
    SetMenu(IDR_MENU_HOST);
}

void CReversiDlg::FinishSpectatorSetup(int result)
{
    if (spectatorDlg != nullptr)
        spectatorDlg->deleteLater();
    spectatorDlg = nullptr;
    UnblockAfterSetupWindow();
    if (result == IDCANCEL) {
        ReturnToSinglePlay();
        return;
    }
    multiplayerActive = true;
    SetMenu(IDR_MENU_JOINED);
    UpdateBoardPointer();
}

void CReversiDlg::Disconnect()
{
    // The hosting question, as Exit asks it.
    if (!ConfirmEndHosting())
        return;
    ReturnToSinglePlay();
}

void CReversiDlg::LeaveMultiplayerGame()
{
    // A host keeps its session and waits for another player.
    if (IsHost()) {
        OpenNewGameWindow();
        return;
    }
    ReturnToSinglePlay();
}

void CReversiDlg::OnSessionLost()
{
    // Only a joined copy gets here: a host's session does not pass the loss
    // of its session on to the window.
    ReturnToSinglePlay();
}

// The board's own pointer marks a board that takes clicks; a spectator's does not.
void CReversiDlg::UpdateBoardPointer()
{
    if (IsSpectator())
        boardView->unsetCursor();
    else
        boardView->setCursor(BoardPointer());
}
