#pragma once

// CLobbyClient: the hand-over of connection settings from an outside lobby.
// Two ways in: the program was started with the settings on its command line
// (LobbyArguments.h), or it waits on a per-user local socket
// (WaitForConnectionSettings) where a lobby such as discora-lobby sends them.

#include "net/session/SessionConfig.h"
#include "net/session/SessionTypes.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>

class CSessionService;
class CLobbyClientPrivate;

class CLobbyClient
{
public:
    // application: the program's application GUID, filled into the settings
    // it reports. launchedWith: the settings of a lobby-launched start.
    CLobbyClient(const QUuid& application, std::optional<DPLCONNECTION> launchedWith = {},
                 const SessionConfig& config = SessionConfig::FromEnvironment());
    ~CLobbyClient();
    CLobbyClient(const CLobbyClient&) = delete;
    CLobbyClient& operator=(const CLobbyClient&) = delete;

    // The settings of the lobby; DPERR_NOTLOBBIED when none were handed over.
    HRESULT GetConnectionSettings(std::uint32_t flags, DPLCONNECTION& settings) const;
    HRESULT SetConnectionSettings(std::uint32_t flags, std::uint32_t appId,
                                  const DPLCONNECTION& settings);

    // Connects with the settings: creates the session, or finds the session
    // at the settings' address (or on the local network) and joins it. With
    // DPCONNECT_RETURNSTATUS it answers DPERR_CONNECTING until it is done,
    // and each call moves on; without it, it waits (up to
    // SessionConfig::connectTimeoutMs). On success session holds the open
    // session (no player created yet).
    HRESULT ConnectEx(std::uint32_t flags, std::unique_ptr<CSessionService>& session);

    // 0 starts listening on the local socket, DPLWAIT_CANCEL stops.
    HRESULT WaitForConnectionSettings(std::uint32_t flags);
    // Lobby messages, polled: once settings arrive, a DPLMSG_SYSTEM message
    // whose first word is DPLSYS_NEWCONNECTIONSETTINGS (4 bytes), after which
    // GetConnectionSettings reports them. DPERR_NOMESSAGES when none waits,
    // DPERR_BUFFERTOOSMALL with size set to the bytes needed.
    HRESULT ReceiveLobbyMessage(std::uint32_t flags, std::uint32_t appId,
                                std::uint32_t& messageFlags, void* data, std::uint32_t& size);

    // The local socket this copy waits on (empty when not waiting), and the
    // folder where waiting copies put theirs: $XDG_RUNTIME_DIR/discora, else
    // a private folder under the temporary folder.
    QString WaitSocketPath() const;
    static QString WaitSocketDirectory();

    // The lobby's side: the sockets of the copies waiting now, and handing
    // settings to one of them (waits up to timeoutMs for its receipt).
    static QStringList WaitingCopies();
    static HRESULT HandOver(const QString& socketPath, const DPLCONNECTION& settings,
                            int timeoutMs = 5000);

private:
    std::unique_ptr<CLobbyClientPrivate> d;
};
