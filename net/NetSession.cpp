/*
 * Implements the connecting and sending half of a multiplayer session. Connect leaves any earlier
 * session, then either uses the one-shot lobby hand-over or runs the wizard, which calls back into
 * ListConnections, UseConnection, RefreshGames, JoinGame or CreateGame. On success these leave an
 * open service and a nonzero local player id. After connecting, the own entry joins the
 * participant list, and a host publishes the count that a joining copy reads to decide about
 * watching. Disconnect tears the service and lists down; it runs before every attempt and after
 * every failure.
 */
#include "net/NetSession.h"

#include "net/ApplicationGuid.h"
#include "net/NetLog.h"
#include "net/NetWindow.h"
#include "net/session/LobbyClient.h"
#include "net/session/SessionService.h"
#include "settings/MessageBox.h"
#include "settings/RecordFields.h"
#include "settings/TextCase.h"
#include "strings/LocalStrings.h"
#include "strings/MultiplayerTexts.h"

#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace {

// The caption of every message box shown by this file.
std::string Title()
{
    return LoadLocalString(111);
}

// Keep-alive and host migration, as every session of the game is described;
// the service keeps the link alive either way.
constexpr uint32_t SessionFlags = DPSESSION_KEEPALIVE | DPSESSION_MIGRATEHOST;

// An empty prefix matches any text, so with no LastConnection the first choice is preselected.
bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

} // namespace

CNetSession::CNetSession(const SessionConfig& sessionConfig,
                         std::optional<DPLCONNECTION> lobbyLaunch)
    : config(sessionConfig), launchSettings(std::move(lobbyLaunch))
{}

CNetSession::~CNetSession()
{
    // Destroys the local player and closes the service before the members are released.
    Disconnect();
}

HRESULT CNetSession::Connect(CNetWindow& window)
{
    // The wizard and lobby paths each set the role flags only on their own branch, so both are
    // cleared here first.
    Disconnect();
    version = VersionInfo{};
    isHost = false;
    isSpectator = false;

    if (launchSettings) {
        // A lobby's hand-over on the command line serves the first connect
        // only; later ones go through the wizard like any other start.
        DPLCONNECTION settings = *launchSettings;
        launchSettings.reset();
        lobby = std::make_unique<CLobbyClient>(DiscoraApplicationGuid, settings, config);
        const HRESULT result = ConnectWithLobby(window, settings);
        if (!Succeeded(result)) {
            Disconnect();
            // A cancel in the lobby status window is reported like a cancelled wizard.
            return result == DPERR_USERCANCEL ? E_ABORT : result;
        }
    } else {
        const int result = window.RunMultiplayerWizard(*this);
        // Wizard result 3 is a cancel and leaves without a message.
        if (result == 3) {
            Disconnect();
            return E_ABORT;
        }
        // Result 4, or a wizard that ended without an open service and a player, counts as
        // failure; the message is shown here, so the caller only sees E_FAIL.
        if (result == 4 || !service || localId == 0) {
            Disconnect();
            ShowMessageBox(LoadLocalString(IDS_CONNECT_FAILED), Title(), MB_OK | MB_ICONERROR);
            return E_FAIL;
        }
    }
    // The kind is ParticipantPlayer even when this copy joined as a spectator; on a non-host the
    // host's broadcast list later replaces the whole list.
    AddOwnEntry();
    // A fresh host has only its own entry, so it publishes a count of 1.
    if (isHost)
        PublishParticipantCount();
    // Listing the addresses walks every interface: only for a log that is on.
    if (lcNetwork().isInfoEnabled()) {
        QStringList where;
        for (const std::string& address : HostAddresses())
            where << QString::fromStdString(address);
        qCInfo(lcNetwork).noquote() << "connected as" << QString::fromStdString(LocalPlayerName)
                                    << (isHost        ? "hosting at " + where.join(", ")
                                        : isSpectator ? QStringLiteral("watching")
                                                      : QStringLiteral("playing"));
    }
    return DP_OK;
}

void CNetSession::AddOwnEntry()
{
    participants.push_back({LocalPlayerName, localId, ParticipantPlayer});
}

void CNetSession::Disconnect()
{
    if (service) {
        // With localId 0 no player was ever created, so only the session is closed.
        if (localId != 0)
            service->DestroyPlayer(localId);
        service->Close();
    }
    lobby.reset();
    service.reset();
    participants.clear();
    gamesFound.clear();
    // Ids and the start counter are reset so that a later session never compares moves with an old
    // opponent; roles and names survive and are cleared by Connect.
    localId = 0;
    opponentId = 0;
    unacknowledgedStarts = 0;
}

// The settings arrive by value because their session flags are overwritten before the lobby client
// gets them.
HRESULT CNetSession::ConnectWithLobby(CNetWindow& window, DPLCONNECTION settings)
{
    isHost = (settings.dwFlags & DPLCONNECTION_CREATESESSION) != 0;
    // Lobby-made sessions get the same keep-alive and migration flags as sessions made in the
    // dialog.
    settings.sessionDesc.dwFlags = SessionFlags;
    lobby->SetConnectionSettings(0, 0, settings);

    HRESULT result = DP_OK;
    // A host connects in one call. A joiner polls with the return-status flag inside the status
    // window: DPERR_CONNECTING gives nullopt and keeps it waiting, and any other result ends the
    // wait.
    if (isHost) {
        result = lobby->ConnectEx(0, service);
    } else {
        result = window.RunLobbyStatus(false, [this]() -> std::optional<HRESULT> {
            const HRESULT status = lobby->ConnectEx(DPCONNECT_RETURNSTATUS, service);
            if (status == DPERR_CONNECTING)
                return std::nullopt;
            return status;
        });
    }
    if (!Succeeded(result))
        return result;
    // A reported success that still left no service is a failure.
    if (!service)
        return E_FAIL;

    // A lobby may hand over a longer name than the game keeps, or none: then
    // the player's own name, set before connecting, stands.
    if (!settings.playerShortName.empty())
        LocalPlayerName = FitText(settings.playerShortName, NetNameSize);
    // The host is the server player, as in a game created from the dialog,
    // so its peers can tell its messages from anybody else's.
    return service->CreatePlayer(localId, LocalPlayerName, isHost ? DPPLAYER_SERVERPLAYER : 0);
}

HRESULT CNetSession::WaitForLobby(CNetWindow& window)
{
    lobby = std::make_unique<CLobbyClient>(DiscoraApplicationGuid, std::nullopt, config);
    HRESULT result = lobby->WaitForConnectionSettings(0);
    if (!Succeeded(result)) {
        lobby.reset();
        return result;
    }

    // Starts small and grows to whatever size the lobby reports.
    std::vector<uint8_t> buffer(64);
    result = window.RunLobbyStatus(true, [this, &buffer]() -> std::optional<HRESULT> {
        // A bounded number of lobby messages per tick keeps the window alive.
        for (int read = 0; read < 64; ++read) {
            uint32_t flags = 0;
            auto size = static_cast<uint32_t>(buffer.size());
            const HRESULT status = lobby->ReceiveLobbyMessage(0, 0, flags, buffer.data(), size);
            // The receive puts the needed size in `size`, and the same message is read again: a
            // 200-byte message against 64 bytes resizes to 200 and reads on the next pass. Sizes
            // above MaxMessageBytes end the wait with E_OUTOFMEMORY.
            if (status == DPERR_BUFFERTOOSMALL) {
                if (size > MaxMessageBytes)
                    return E_OUTOFMEMORY;
                buffer.resize(size);
                continue;
            }
            if (status == DPERR_NOMESSAGES)
                return std::nullopt;
            if (!Succeeded(status))
                return status;
            // Only a system message whose first four bytes hold the new-settings type ends the
            // wait; other lobby messages are skipped.
            if ((flags & DPLMSG_SYSTEM) && size >= 4 &&
                static_cast<uint32_t>(GetInt32(std::span(buffer).first(4), 0)) ==
                    DPLSYS_NEWCONNECTIONSETTINGS)
                return DP_OK;
        }
        // Sixty-four reads without the settings: the window gets a tick and the reading goes on
        // after it.
        return std::nullopt;
    });

    DPLCONNECTION settings;
    // The settings are read only after a successful wait; a cancel or error goes straight to the
    // cleanup.
    if (Succeeded(result))
        result = lobby->GetConnectionSettings(0, settings);
    if (!Succeeded(result)) {
        lobby->WaitForConnectionSettings(DPLWAIT_CANCEL);
        lobby.reset();
        return result;
    }
    return ConnectWithLobby(window, settings);
}

void CNetSession::PublishParticipantCount()
{
    if (!isHost || !service)
        return;
    DPSESSIONDESC2 desc;
    if (!Succeeded(service->GetSessionDesc(desc)))
        return;
    // The count includes the host itself; JoinGame offers watching once it reaches 2, a host plus
    // its opponent.
    desc.dwUser1 = static_cast<uint32_t>(participants.size());
    desc.dwUser2 = 1;
    // A failure is only reported, and the session stays open.
    if (!Succeeded(service->SetSessionDesc(desc, 0)))
        ShowMessageBox("SetSessionDesc FAILED", Title(), MB_OK);
}

HRESULT CNetSession::ListConnections(std::vector<ConnectionChoice>& choices,
                                     std::size_t& preselected)
{
    choices.clear();
    CSessionService lister(config);
    // Each provider the system lists is probed by binding it in a throwaway service, and only
    // those that bind are offered.
    const HRESULT result = lister.EnumConnections(
        DiscoraApplicationGuid,
        [this, &choices](const QByteArray& connection, const std::string& name) {
            // Only a provider that can be bound here is offered.
            CSessionService probe(config);
            // The provider's name in the user's language, as the system names it.
            if (Succeeded(probe.InitializeConnection(connection, 0)))
                choices.push_back({name == CSessionService::TcpIpConnectionName
                                       ? LoadLocalString(IDS_TCPIP_CONNECTION)
                                       : name,
                                   connection});
            // Enumeration goes on after every provider, whether it was offered or not.
            return true;
        },
        0);
    if (!Succeeded(result))
        return result;
    // The data-less entry is the one UseConnection treats as "wait for a lobby".
    choices.push_back({LoadLocalString(IDS_WAIT_FOR_LOBBY), {}});
    // The order is bytewise, so case matters ("b" sorts after "Z"); equal names keep the system's
    // order.
    std::stable_sort(
        choices.begin(), choices.end(),
        [](const ConnectionChoice& a, const ConnectionChoice& b) { return a.name < b.name; });
    preselected = 0;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (StartsWithNoCase(choices[i].name, LastConnection)) {
            preselected = i;
            break;
        }
    }
    return DP_OK;
}

int CNetSession::UseConnection(CNetWindow& window, const std::string& playerName,
                               const ConnectionChoice& choice)
{
    const std::string name = FitText(playerName, NetNameSize);
    if (name.empty()) {
        ShowMessageBox(LoadLocalString(IDS_ENTER_PLAYER_NAME), Title(), MB_OK);
        return 0;
    }
    // Stored before the connection is tried, so a failed try still offers this name and connection
    // again.
    LocalPlayerName = name;
    LastConnection = choice.name;

    // A cancelled wait keeps the dialog open (0), success answers 5 and any other failure 4.
    if (choice.data.isEmpty()) {
        const HRESULT result = WaitForLobby(window);
        if (result == DPERR_USERCANCEL)
            return 0;
        return Succeeded(result) ? 5 : 4;
    }
    // The service of an earlier choice is dropped first; a failed bind leaves none, which Connect
    // treats as failure.
    service.reset();
    service = std::make_unique<CSessionService>(config);
    if (!Succeeded(service->InitializeConnection(choice.data, 0))) {
        service.reset();
        return 4;
    }
    // The window is captured by reference, so it must outlive the service, which may ask for an
    // address later.
    service->SetAddressPrompt([&window] { return window.PromptForAddress(); });
    return 1;
}

HRESULT CNetSession::RefreshGames(std::vector<GameChoice>& games)
{
    games.clear();
    // The full descriptions are kept so that JoinGame can open the chosen one by its instance id.
    gamesFound.clear();
    if (!service)
        return E_FAIL;
    DPSESSIONDESC2 filter;
    filter.guidApplication = DiscoraApplicationGuid;
    const HRESULT result = service->EnumSessions(
        filter, 0,
        [this](const DPSESSIONDESC2* desc, uint32_t flags) {
            // A time-out or a missing description ends this enumeration pass.
            if ((flags & DPESC_TIMEDOUT) || !desc)
                return false;
            gamesFound.push_back(*desc);
            return true;
        },
        DPENUMSESSIONS_ALL | DPENUMSESSIONS_ASYNC);
    if (!Succeeded(result)) {
        gamesFound.clear();
        return result;
    }
    for (const DPSESSIONDESC2& desc : gamesFound) {
        char text[256];
        // Longer text is cut at 256 bytes; "Evening" with 1 of 4 players reads "Evening (1/4)".
        std::snprintf(text, sizeof text, "%s (%u/%u)", desc.sessionName.c_str(),
                      static_cast<unsigned>(desc.dwCurrentPlayers),
                      static_cast<unsigned>(desc.dwMaxPlayers));
        games.push_back({desc.guidInstance, text});
    }
    return DP_OK;
}

HRESULT CNetSession::StopSearch()
{
    if (!service)
        return E_FAIL;
    DPSESSIONDESC2 filter;
    filter.guidApplication = DiscoraApplicationGuid;
    // No callback here: the stop flag ends the asynchronous search that RefreshGames began.
    return service->EnumSessions(filter, 0, {}, DPENUMSESSIONS_STOPASYNC);
}

HRESULT CNetSession::JoinGame(const std::optional<QUuid>& instance)
{
    const auto found =
        std::find_if(gamesFound.begin(), gamesFound.end(), [&](const DPSESSIONDESC2& desc) {
            return instance && desc.guidInstance == *instance;
        });
    // No selection, or an id missing from the last refresh, shows a message and answers
    // DPERR_USERCANCEL, so the dialog stays.
    if (!instance || found == gamesFound.end()) {
        ShowMessageBox(LoadLocalString(IDS_NO_GAMES_TO_JOIN), Title(), MB_OK);
        return DPERR_USERCANCEL;
    }
    if (!service)
        return E_FAIL;
    // Cleared before opening so that a join never inherits a host flag from an earlier attempt.
    isHost = false;
    HRESULT result = service->Open(*found, DPOPEN_JOIN);
    if (!Succeeded(result))
        return result;

    isSpectator = false;
    uint32_t playerFlags = 0;
    DPSESSIONDESC2 desc;
    // dwUser1 is the host's participant count and dwUser2 the marker 1 that
    // PublishParticipantCount and CreateGame write. With 2 or more present, the user is asked to
    // watch; a description that cannot be read means joining as a player.
    if (Succeeded(service->GetSessionDesc(desc)) && desc.dwUser1 >= 2 && desc.dwUser2 == 1) {
        if (ShowMessageBox(LoadLocalString(IDS_JOIN_AS_SPECTATOR), Title(),
                           MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
            service->Close();
            return DPERR_USERCANCEL;
        }
        isSpectator = true;
        playerFlags = DPPLAYER_SPECTATOR;
    }
    result = service->CreatePlayer(localId, LocalPlayerName, playerFlags);
    // The id is zeroed so that Disconnect never destroys a player that was not made.
    if (!Succeeded(result)) {
        localId = 0;
        service->Close();
    }
    return result;
}

HRESULT CNetSession::CreateGame(const std::string& name, bool useProtocol, uint32_t maxSpectators)
{
    if (!service)
        return E_FAIL;
    GameName = FitText(name, MaxSessionNameBytes + 1);
    DPSESSIONDESC2 desc;
    desc.dwFlags = SessionFlags | (useProtocol ? DPSESSION_DIRECTPLAYPROTOCOL : 0);
    desc.guidApplication = DiscoraApplicationGuid;
    // Two players plus the spectators: maxSpectators 3 gives 5.
    desc.dwMaxPlayers = 2 + maxSpectators;
    desc.sessionName = GameName;
    // A joiner finds count 1 and the marker even before Connect publishes the count again.
    desc.dwUser1 = 1;
    desc.dwUser2 = 1;
    isHost = true;
    HRESULT result = service->Open(desc, DPOPEN_CREATE);
    if (!Succeeded(result))
        return result;
    // Being the server player is what the peers' host-only checks look for.
    result = service->CreatePlayer(localId, LocalPlayerName, DPPLAYER_SERVERPLAYER);
    if (!Succeeded(result)) {
        localId = 0;
        service->Close();
    }
    return result;
}

bool CNetSession::Send(DPID to, std::span<const uint8_t> message)
{
    // Nothing goes out before a local player exists.
    if (!service || localId == 0)
        return false;
    return Succeeded(
        service->Send(localId, to, 0, message.data(), static_cast<uint32_t>(message.size())));
}

bool CNetSession::SendMove(int x, int y, const std::string& clockText)
{
    return Send(DPID_ALLPLAYERS, EncodeMove({x, y, clockText}));
}

bool CNetSession::SendStartGame(bool altStartPos, int firstSide, int hostColour)
{
    // The receiver gets the colour opposite to the host's: host colour 0 sends 1, and any other
    // value sends 0.
    if (!Send(DPID_ALLPLAYERS, EncodeStartGame({altStartPos, firstSide, hostColour == 0 ? 1 : 0})))
        return false;
    // Until the opponent answers this start, a move of its belongs to the
    // game this one replaces.
    if (isHost && opponentId != 0)
        unacknowledgedStarts = std::min(unacknowledgedStarts + 1, MaxUnacknowledgedStarts);
    return true;
}

bool CNetSession::SendReady(bool ready)
{
    return Send(DPID_ALLPLAYERS, EncodeReady({LocalPlayerName, ready}));
}

bool CNetSession::SendPlayerHello()
{
    return Send(DPID_ALLPLAYERS, EncodePlayerHello({LocalPlayerName}));
}

bool CNetSession::SendChatText(const std::string& text)
{
    if (!service || localId == 0)
        return false;
    // Goes as the service's chat message, which arrives at the peers as a DPSYS_CHAT notice.
    return Succeeded(service->SendChatMessage(localId, DPID_ALLPLAYERS, 0, text));
}

std::vector<std::string> CNetSession::ParticipantNames() const
{
    std::vector<std::string> names;
    for (const ParticipantEntry& entry : participants)
        names.push_back(entry.name);
    return names;
}

std::vector<std::string> CNetSession::HostAddresses() const
{
    // Empty unless this copy is hosting with an open service.
    if (!service || !isHost)
        return {};
    return service->HostAddresses();
}
