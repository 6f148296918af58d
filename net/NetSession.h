#pragma once

#include "net/messages/NetMessages.h"
#include "net/session/SessionConfig.h"
#include "net/session/SessionTypes.h"

#include <QByteArray>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CLobbyClient;
class CNetWindow;
class CSessionService;

struct ParticipantEntry
{
    std::string name;
    DPID playerId = 0;
    uint32_t kind = ParticipantPlayer;
};

// One copy's part in a multiplayer game: how it gets into a session (the
// wizard's operations, a lobby's hand-over), the participant list and the
// version block, and the game's messages in both directions. One object per
// main window, so one process can hold a host, a player and a spectator.
class CNetSession
{
public:
    // A connection type of the connect dialog; no data = "Wait for Lobby Connection".
    struct ConnectionChoice
    {
        std::string name;
        QByteArray data;
    };
    // A session of the games dialog.
    struct GameChoice
    {
        QUuid instance;
        std::string text; // "name (current/maximum)"
    };

    // launchSettings: what a lobby handed over on the command line; the first
    // Connect uses them instead of the wizard.
    explicit CNetSession(const SessionConfig& config = SessionConfig::FromEnvironment(),
                         std::optional<DPLCONNECTION> launchSettings = {});
    ~CNetSession();
    CNetSession(const CNetSession&) = delete;
    CNetSession& operator=(const CNetSession&) = delete;

    // Into a session through the lobby or the wizard; 0 when connected.
    HRESULT Connect(CNetWindow& window);
    // Leaves the session (if any); the participant list is emptied.
    void Disconnect();
    bool IsConnected() const { return service != nullptr; }

    // Reads and handles every waiting message, unless the window is busy or
    // a handler is already running (the messages then wait in the service).
    HRESULT PumpMessages(CNetWindow& window);

    // The connect dialog. ListConnections fills `choices` (sorted by name)
    // and the one to preselect; UseConnection answers 1 (on to the games
    // dialog), 5 (connected through the lobby), 4 (error) or 0 (stay).
    HRESULT ListConnections(std::vector<ConnectionChoice>& choices, std::size_t& preselected);
    int UseConnection(CNetWindow& window, const std::string& playerName,
                      const ConnectionChoice& choice);
    // The games dialog: one refresh of the sessions found, the end of a
    // search, joining (DPERR_USERCANCEL: stay without a message) and creating.
    HRESULT RefreshGames(std::vector<GameChoice>& games);
    HRESULT StopSearch();
    HRESULT JoinGame(const std::optional<QUuid>& instance);
    HRESULT CreateGame(const std::string& name, bool useProtocol, uint32_t maxSpectators);

    // Senders; each true when the message went out.
    bool SendMove(int x, int y, const std::string& clockText);
    bool SendStartGame(bool altStartPos, int firstSide, int hostColour);
    bool SendReady(bool ready);
    bool SendPlayerHello();
    bool SendChatText(const std::string& text);

    bool IsHost() const { return isHost; }
    bool IsSpectator() const { return isSpectator; }
    void ClearSpectator() { isSpectator = false; }
    DPID LocalPlayerId() const { return localId; }
    uint32_t ParticipantCount() const { return static_cast<uint32_t>(participants.size()); }
    const std::vector<ParticipantEntry>& Participants() const { return participants; }
    std::vector<std::string> ParticipantNames() const;
    const VersionInfo& Version() const { return version; }
    // While hosting, "address:port" for every address friends may use.
    std::vector<std::string> HostAddresses() const;

    // The names shown and sent in a multiplayer game (at most 31 bytes each).
    std::string LocalPlayerName;
    std::string OpponentName;
    // Kept between connects and offered again by the dialogs.
    std::string GameName;
    std::string LastConnection;

private:
    HRESULT ConnectWithLobby(CNetWindow& window, DPLCONNECTION settings);
    HRESULT WaitForLobby(CNetWindow& window);
    void AddOwnEntry();
    // Host only: the session description's user words, the participant
    // count and 1, which a copy joining reads to ask about watching.
    void PublishParticipantCount();
    bool Send(DPID to, std::span<const uint8_t> message);

    // The receiving half (NetSessionDispatch.cpp): the two dispatchers.
    HRESULT HandleGameMessage(CNetWindow& window, std::span<const uint8_t> message, DPID from);
    HRESULT HandleSystemMessage(CNetWindow& window, std::span<const uint8_t> notice);
    // Host only: the participant list to everybody; reason 0 after an
    // arrival, 1 after a departure.
    void BroadcastParticipantList(uint32_t reason);
    // Who may send what.
    bool IsHostPlayer(DPID id) const;
    DPID SpectatedOpponent() const;
    bool IsMover(const CNetWindow& window, DPID from) const;
    // The host's opponent as this copy knows it (host or spectator), else 0.
    DPID GameOpponent() const;
    void StartReceived(CNetWindow& window, const StartGameMessage& start);
    void SpectatorSetupReceived(CNetWindow& window, const SpectatorSetupMessage& setup);
    void PlayerArrived(CNetWindow& window, std::span<const uint8_t> notice);
    void PlayerLeft(CNetWindow& window, std::span<const uint8_t> notice);

    SessionConfig config;
    std::optional<DPLCONNECTION> launchSettings;
    std::unique_ptr<CSessionService> service;
    std::unique_ptr<CLobbyClient> lobby;
    std::vector<ParticipantEntry> participants;
    VersionInfo version;
    std::vector<uint8_t> receiveBuffer;
    std::vector<DPSESSIONDESC2> gamesFound;
    bool isHost = false;
    bool isSpectator = false;
    bool draining = false;
    DPID localId = 0;
    // The host's opponent: the first player it accepted; 0 while there is none.
    DPID opponentId = 0;
    // Starts of the host's that the opponent has not yet acknowledged (host
    // and spectators count them). The opponent answers every start with its
    // ready message; a move of its that comes before that answer was made in
    // the game the start replaced and is dropped.
    int unacknowledgedStarts = 0;
    // More starts than anyone presses New in a row; a bound all the same.
    static constexpr int MaxUnacknowledgedStarts = 1000;
};
