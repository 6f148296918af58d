#include "ui/ReversiDlg.h"

#include "net/NetSession.h"
#include "record/SavedGame.h"
#include "ui/BoardView.h"
#include "ui/GameLog.h"
#include "ui/chat/ChatDlg.h"
#include "ui/multiplayer/AddressDlg.h"
#include "ui/multiplayer/LobbyStatusDlg.h"
#include "ui/multiplayer/MultiplayerWizard.h"
#include "ui/multiplayer/NewGameDlg.h"
#include "ui/multiplayer/SpectatorDlg.h"

#include <QApplication>

// What the network session asks of the window: the game as it stands, the
// moves and starts that arrive, and the multiplayer windows.

namespace {
// A modal window holds this main window's messages back when it belongs to
// it, or to no window at all; another main window's box (several windows in
// one process) does not.
bool HoldsMessages(const QWidget* modal, const QWidget* mainWindow)
{
    if (modal->parentWidget() == nullptr)
        return true;
    for (const QWidget* owner = modal; owner != nullptr; owner = owner->parentWidget())
        if (owner == mainWindow)
            return true;
    return false;
}
} // namespace

bool CReversiDlg::ReadyForMessages() const
{
    // The multiplayer windows are modeless: they wait for messages, a box
    // (from the window, its console or its setup windows) holds them back.
    const QWidget* modal = QApplication::activeModalWidget();
    const bool boxOpen = modal != nullptr && HoldsMessages(modal, this);
    return !destroyed && !boardView->IsAnimating() && !boxOpen;
}

bool CReversiDlg::PlayRemoteMove(int x, int y)
{
    if (!multiplayerActive || gameOver || replayActive || !game.IsLegal(x, y))
        return false;
    OnMove(x, y);
    return true;
}

void CReversiDlg::SetClockOfSide(int side, const std::string& text)
{
    if (text.empty())
        return;
    const int64_t seconds = ParseClockText(text);
    if (side == BlackSide) {
        blackTotal = blackDisplay = seconds;
        blackClockText = FormatClockText(seconds);
    } else {
        whiteTotal = whiteDisplay = seconds;
        whiteClockText = FormatClockText(seconds);
    }
    RefreshClockTexts();
}

void CReversiDlg::StartHostedGame(bool altStartPos, int firstSide, int ownColour)
{
    multiplayerActive = true;
    options.altStartPos = altStartPos ? 1 : 0;
    whoStarts = firstSide;
    yourColour = ownColour;
    StartNewGame();
}

void CReversiDlg::StartSpectating(bool altStartPos, int hostColour)
{
    if (!IsSpectator())
        return;
    multiplayerActive = true;
    options.altStartPos = altStartPos ? 1 : 0;
    // The spectator sees the game from the host's side: the host's name
    // stands by the host's colour.
    yourColour = hostColour;
    whoStarts = hostColour;
    StartNewGame();
}

void CReversiDlg::ReplacePosition(const GameBoard& board)
{
    game.SetBoard(board);
    LogGamePosition(QStringLiteral("position received"), game.board);
    boardView->ResetLastMove();
    PushDisplays();
    PlayTurnIndicator(game.board.sideToMove);
    ShowTurnText();
    UpdatePossibleMoves(true);
    turnStart = Now();
    RepaintWindow();
}

void CReversiDlg::RefreshOnlinePlayers()
{
    if (chatDlg != nullptr)
        chatDlg->UpdatePlayerList(net->ParticipantNames());
}

void CReversiDlg::Beep()
{
    QApplication::beep();
}

void CReversiDlg::NewGameParticipantArrived(const std::string& name, uint32_t kind)
{
    if (newGameDlg != nullptr)
        newGameDlg->ParticipantArrived(name, kind);
    UpdatePlayerNames();
}

void CReversiDlg::NewGameHelloReceived(const std::string& name)
{
    if (newGameDlg != nullptr)
        newGameDlg->HelloReceived(name);
}

void CReversiDlg::NewGameReadyReceived(const std::string& name, bool ready)
{
    if (newGameDlg != nullptr)
        newGameDlg->ReadyReceived(name, ready);
}

void CReversiDlg::NewGameStarting()
{
    if (newGameDlg != nullptr)
        newGameDlg->GameStarting();
}

void CReversiDlg::CancelSetupWindow()
{
    if (newGameDlg != nullptr)
        newGameDlg->reject();
    else if (spectatorDlg != nullptr)
        spectatorDlg->reject();
}

void CReversiDlg::SpectatorStatus(const std::string& text)
{
    if (spectatorDlg != nullptr)
        spectatorDlg->SetStatus(text);
}

void CReversiDlg::SpectatorDone()
{
    if (spectatorDlg != nullptr)
        spectatorDlg->Done();
}

int CReversiDlg::RunMultiplayerWizard(CNetSession& session)
{
    const uint32_t spectators = serverSetup.allowSpectators
                                    ? static_cast<uint32_t>(std::max(serverSetup.maxSpectators, 0))
                                    : 0;
    return ::RunMultiplayerWizard(this, session, *this, spectators);
}

HRESULT CReversiDlg::RunLobbyStatus(bool waitingForLobby,
                                    const std::function<std::optional<HRESULT>()>& poll)
{
    CLobbyStatusDlg status(waitingForLobby, poll,
                           QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                             : this);
    status.exec();
    return status.Result();
}

std::optional<std::string> CReversiDlg::PromptForAddress()
{
    return CAddressDlg::Ask(QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                              : this);
}
