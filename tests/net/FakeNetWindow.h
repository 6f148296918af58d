/*
 * CFakeNetWindow serves as the network session's main window in tests. It keeps a board under the
 * real rules and records what the session told it in public fields, which tests read and preset.
 * Moves are checked with IsLegalMove and applied through Play, which hands the turn over when the
 * side to move has no move. UseTcpIp, HostingWizard and JoiningWizard build the function stored in
 * `wizard`, which RunMultiplayerWizard calls. Every wait pumps Qt events in a loop capped at 60
 * seconds.
 */
#pragma once

#include "Game/GameBoard.h"
#include "net/NetSession.h"
#include "net/NetWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// A main window reduced to what the session reaches: a board under the real
// rules, the clocks as texts and a log of what the dialogs were told. It
// plays the window's part of leaving a game as the main window does.
class CFakeNetWindow : public CNetWindow
{
public:
    // The window holds the session by reference, so the session must outlive it.
    explicit CFakeNetWindow(CNetSession& netSession) : session(netSession) {}

    bool ReadyForMessages() const override { return ready; }
    GameBoard CurrentBoard() const override { return board; }
    int OwnColour() const override { return colour; }
    bool AltStartPos() const override { return altStart; }

    bool PlayRemoteMove(int x, int y) override
    {
        // Returns false, and leaves the board unchanged, when no game runs or the move is illegal
        // for the side to move.
        if (!running || !IsLegalMove(board.cells, board.sideToMove, x, y))
            return false;
        Play(x, y);
        return true;
    }
    // The local player's move: sent first, then played, as the controller does.
    bool PlayLocalMove(int x, int y, const std::string& clock = "")
    {
        // On top of the remote checks, it must be this window's colour to move. If any check
        // fails, nothing is sent.
        if (!running || board.sideToMove != colour || !IsLegalMove(board.cells, colour, x, y))
            return false;
        session.SendMove(x, y, clock);
        Play(x, y);
        return true;
    }
    // Side 0 or 1 picks which clock text is stored.
    void SetClockOfSide(int side, const std::string& text) override { clocks[side] = text; }
    void StartHostedGame(bool alt, int firstSide, int ownColour) override
    {
        altStart = alt;
        colour = ownColour;
        board = StartPosition(alt);
        board.sideToMove = firstSide;
        running = true;
        // gamesStarted counts only starts that arrive from the session; StartAsHost leaves it
        // alone.
        ++gamesStarted;
    }
    // The host's own start: announced first, then set up alike.
    void StartAsHost(bool alt, int firstSide)
    {
        // Keeps `colour` as preset and closes the new-game dialog before the board is set up.
        session.SendStartGame(alt, firstSide, colour);
        newGameOpen = false;
        altStart = alt;
        board = StartPosition(alt);
        board.sideToMove = firstSide;
        running = true;
    }
    // A spectator takes the host's colour. The side to move stays as StartPosition sets it.
    void StartSpectating(bool alt, int hostColour) override
    {
        altStart = alt;
        colour = hostColour;
        board = StartPosition(alt);
        running = true;
    }
    void ReplacePosition(const GameBoard& position) override { board = position; }
    void RefreshPlayerNames() override {}
    void LeaveMultiplayerGame() override
    {
        ++gamesLeft;
        // A guest disconnects and stops its game. The host keeps its session and reopens the
        // new-game dialog, logging "reset".
        if (!session.IsHost()) {
            session.Disconnect();
            running = false;
        } else {
            newGameOpen = true;
            newGameEvents.push_back("reset");
        }
    }
    void OnSessionLost() override
    {
        // The spectator is cleared before disconnecting, then the game stops.
        session.ClearSpectator();
        session.Disconnect();
        running = false;
    }
    void ReceiveChat(const std::string& text) override { chat.push_back(text); }
    void RefreshOnlinePlayers() override { onlinePlayers = session.ParticipantNames(); }
    void Beep() override { ++beeps; }

    bool NewGameDialogOpen() const override { return newGameOpen; }
    void NewGameParticipantArrived(const std::string& name, uint32_t kind) override
    {
        newGameEvents.push_back("arrived " + name + " " + std::to_string(kind));
        // Ready(false) follows only when the hello was sent.
        if (session.SendPlayerHello())
            session.SendReady(false);
    }
    void NewGameHelloReceived(const std::string& name) override
    {
        // These dialog events are logged only while the new-game dialog is open; any that come
        // later are dropped.
        if (!newGameOpen)
            return;
        newGameEvents.push_back("hello " + name);
    }
    void NewGameReadyReceived(const std::string& name, bool flag) override
    {
        if (!newGameOpen)
            return;
        newGameEvents.push_back("ready " + name + (flag ? " 1" : " 0"));
    }
    void NewGameStarting() override
    {
        if (!newGameOpen)
            return;
        newGameEvents.push_back("starting");
        newGameOpen = false;
    }
    void CancelSetupWindow() override
    {
        // A cancel with no setup window open is ignored; otherwise both windows close and the
        // session disconnects.
        if (!newGameOpen && !spectatorOpen)
            return;
        newGameEvents.push_back("cancel");
        newGameOpen = false;
        spectatorOpen = false;
        session.Disconnect();
    }
    void WatchInsteadOfPlaying() override
    {
        newGameEvents.push_back("watch");
        newGameOpen = false;
        spectatorOpen = true;
    }
    void SpectatorStatus(const std::string& text) override { spectatorStatus.push_back(text); }
    void SpectatorDone() override
    {
        spectatorStatus.push_back("done");
        spectatorOpen = false;
    }

    // With no wizard set it returns 3, the value JoiningWizard uses for cancelled.
    int RunMultiplayerWizard(CNetSession& s) override { return wizard ? wizard(s) : 3; }
    HRESULT RunLobbyStatus(bool waitingForLobby,
                           const std::function<std::optional<HRESULT>()>& poll) override
    {
        // Every call logs its mode, and onLobbyStatus lets a test act before polling starts. poll
        // is asked about every 20 ms of event work until it answers, or after 60 s
        // DPERR_USERCANCEL is returned as if the user cancelled.
        lobbyStatusModes.push_back(waitingForLobby);
        if (onLobbyStatus)
            onLobbyStatus();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000) {
            if (const auto answer = poll())
                return *answer;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return DPERR_USERCANCEL;
    }
    // Returns whatever the test stored in `address`, which is empty unless set.
    std::optional<std::string> PromptForAddress() override { return address; }

    CNetSession& session;
    GameBoard board;
    int colour = 0;
    bool altStart = false;
    bool running = false;
    // True by default, so the session may deliver messages from the start.
    bool ready = true;
    bool newGameOpen = false;
    bool spectatorOpen = false;
    std::string clocks[2];
    std::vector<std::string> chat;
    std::vector<std::string> onlinePlayers;
    std::vector<std::string> newGameEvents;
    std::vector<std::string> spectatorStatus;
    int gamesStarted = 0;
    int gamesLeft = 0;
    int beeps = 0;
    std::optional<std::string> address;
    std::vector<bool> lobbyStatusModes;
    std::function<void()> onLobbyStatus;
    std::function<int(CNetSession&)> wizard;

private:
    // After ApplyMove, if the side now to move has no move, sideToMove flips, for example 0 to 1,
    // so the other side moves again.
    void Play(int x, int y)
    {
        ApplyMove(board, x, y);
        // A side without a move passes.
        if (ListMovesReadingOrder(board).count == 0)
            board.sideToMove = 1 - board.sideToMove;
    }
};

// The wizard's connect dialog: TCP/IP under `name`; true when on to the games dialog.
inline bool UseTcpIp(CNetSession& session, CNetWindow& window, const std::string& name)
{
    std::vector<CNetSession::ConnectionChoice> choices;
    std::size_t preselected = 0;
    // A failed listing ends the dialog as not connected.
    if (!Succeeded(session.ListConnections(choices, preselected)))
        return false;
    // The first choice with non-empty data is taken as TCP/IP, and UseConnection must return 1 to
    // go on.
    const auto tcp = std::find_if(choices.begin(), choices.end(),
                                  [](const auto& c) { return !c.data.isEmpty(); });
    return tcp != choices.end() && session.UseConnection(window, name, *tcp) == 1;
}

// A wizard that creates `gameName` over TCP/IP with room for `maxSpectators`.
inline std::function<int(CNetSession&)> HostingWizard(CNetWindow& window, const std::string& name,
                                                      const std::string& gameName,
                                                      uint32_t maxSpectators)
{
    // The window is captured by reference, so it must outlive the wizard. Returns 1 when the game
    // was created and 4 on any failure.
    return [&window, name, gameName, maxSpectators](CNetSession& s) {
        if (!UseTcpIp(s, window, name))
            return 4;
        return Succeeded(s.CreateGame(gameName, true, maxSpectators)) ? 1 : 4;
    };
}

// A wizard that joins the first game found at the window's address over
// TCP/IP; 3 (cancelled) when joining it fails, as when declining to watch.
inline std::function<int(CNetSession&)> JoiningWizard(CNetWindow& window, const std::string& name)
{
    return [&window, name](CNetSession& s) {
        if (!UseTcpIp(s, window, name))
            return 4;
        std::vector<CNetSession::GameChoice> games;
        QElapsedTimer clock;
        clock.start();
        // The game list is refreshed between rounds of event processing until a game shows up or
        // 60 s pass. The search stops before the first game is joined.
        while (games.empty() && clock.elapsed() < 60000) {
            s.RefreshGames(games);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        if (games.empty())
            return 4;
        s.StopSearch();
        return Succeeded(s.JoinGame(games.front().instance)) ? 1 : 3;
    };
}
