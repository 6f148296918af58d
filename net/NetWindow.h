#pragma once

#include "Game/GameBoard.h"
#include "net/session/SessionTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CNetSession;

// What the network session needs of the main window and of the multiplayer
// windows it owns. The main window implements it; the session never sees a
// widget, so it is tested with a stand-in.
class CNetWindow
{
public:
    virtual ~CNetWindow() = default;

    // False while a flip is shown, a controller step runs or a box opened by
    // one waits: received messages then stay queued in the service.
    virtual bool ReadyForMessages() const = 0;

    // The game as it stands.
    virtual GameBoard CurrentBoard() const = 0;
    virtual int OwnColour() const = 0;
    virtual bool AltStartPos() const = 0;

    // A move of the other side, as the controller plays any move. False when
    // it was not played (not that side's turn, game over, not legal).
    virtual bool PlayRemoteMove(int x, int y) = 0;
    // The clock of `side` as the mover reported it ("MM:SS").
    virtual void SetClockOfSide(int side, const std::string& text) = 0;
    // The host started a game: multiplayer mode on, that start position,
    // first mover and own colour.
    virtual void StartHostedGame(bool altStartPos, int firstSide, int ownColour) = 0;
    // A spectator learnt the running game's start and the host's colour.
    virtual void StartSpectating(bool altStartPos, int hostColour) = 0;
    // The host's live position replaces the board (a spectator's join).
    virtual void ReplacePosition(const GameBoard& board) = 0;
    virtual void RefreshPlayerNames() = 0;
    // The other player left: a host waits for another, others play alone.
    virtual void LeaveMultiplayerGame() = 0;
    virtual void OnSessionLost() = 0;
    virtual void ReceiveChat(const std::string& text) = 0;
    // The participant list changed: the console's "Online players" follows.
    virtual void RefreshOnlinePlayers() = 0;
    virtual void Beep() = 0;

    // The new-game window, when it is open (all do nothing otherwise).
    virtual bool NewGameDialogOpen() const = 0;
    virtual void NewGameParticipantArrived(const std::string& name, uint32_t kind) = 0;
    virtual void NewGameHelloReceived(const std::string& name) = 0;
    virtual void NewGameReadyReceived(const std::string& name, bool ready) = 0;
    virtual void NewGameStarting() = 0;
    // The host turned this copy away: the open new-game or spectator window
    // is cancelled, which disconnects.
    virtual void CancelSetupWindow() = 0;
    // The host has its two players already and lets this player watch: the
    // new-game window gives way to the spectator window.
    virtual void WatchInsteadOfPlaying() = 0;
    // The spectator window, when it is open.
    virtual void SpectatorStatus(const std::string& text) = 0;
    virtual void SpectatorDone() = 0;

    // The multiplayer wizard (connect and games dialogs): 1 joined or
    // created, 3 cancelled, 4 error, 5 connected through the lobby wait.
    virtual int RunMultiplayerWizard(CNetSession& session) = 0;
    // The lobby status window: runs `poll` every 250 ms until it answers,
    // and answers DPERR_USERCANCEL when the user cancels first.
    virtual HRESULT RunLobbyStatus(bool waitingForLobby,
                                   const std::function<std::optional<HRESULT>()>& poll) = 0;
    // The provider's address prompt: host name or address, empty = the local
    // network; nothing when the user cancels.
    virtual std::optional<std::string> PromptForAddress() = 0;
};
