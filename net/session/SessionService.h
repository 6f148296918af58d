#pragma once

// CSessionService: one copy's way into a multiplayer session. The host's copy
// runs the session and relays; every other copy holds one TCP connection to
// it. Nothing here knows the game: it carries opaque messages between the
// players of one session and reports arrivals, departures, loss and chat as
// notices. Everything runs on the owning thread's event loop; several objects
// may live in one process (each is a separate copy as far as the network is
// concerned). Calls that need the network to answer (Open with DPOPEN_JOIN,
// CreatePlayer on a joining copy) wait in a local event loop, bounded by
// SessionConfig::connectTimeoutMs.

#include "net/session/SessionConfig.h"
#include "net/session/SessionTypes.h"

#include <QByteArray>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CSessionServicePrivate;

class CSessionService
{
public:
    // The one provider and what its connection data reads.
    static constexpr const char* TcpIpConnectionName = "Internet TCP/IP Connection";
    static QByteArray TcpIpConnection();

    // Asked when enumeration needs an address: host name, IPv4, IPv6 or
    // host:port; an empty text searches the local network; no answer
    // (std::nullopt) is the user's cancel (DPERR_USERCANCEL).
    using AddressPrompt = std::function<std::optional<std::string>()>;
    // One call per provider: its connection data and display name; return
    // false to stop.
    using ConnectionCallback =
        std::function<bool(const QByteArray& connection, const std::string& name)>;
    // One call per session found (desc set, flags 0), then one call with
    // desc == nullptr and DPESC_TIMEDOUT in flags. Return false to stop.
    using SessionCallback = std::function<bool(const DPSESSIONDESC2* desc, std::uint32_t flags)>;

    explicit CSessionService(const SessionConfig& config = SessionConfig::FromEnvironment());
    ~CSessionService();
    CSessionService(const CSessionService&) = delete;
    CSessionService& operator=(const CSessionService&) = delete;

    // Providers.
    HRESULT EnumConnections(const QUuid& application, const ConnectionCallback& callback,
                            std::uint32_t flags);
    // Binds to a provider (DPERR_UNAVAILABLE for unknown connection data;
    // DPERR_ALREADYINITIALIZED when already bound).
    HRESULT InitializeConnection(const QByteArray& connection, std::uint32_t flags);
    void SetAddressPrompt(AddressPrompt prompt);
    // Sets the address a search uses without prompting ("" = local network).
    void SetAddress(const std::string& address);

    // Sessions of filter.guidApplication. With DPENUMSESSIONS_ASYNC the first
    // call starts a search in the background (asking the prompt once for the
    // address) and every call reports the sessions heard of in the last
    // SessionConfig::sessionStaleMs; DPENUMSESSIONS_STOPASYNC stops it. A
    // synchronous call searches for timeoutMs (0 = one second) first.
    // DPERR_USERCANCEL when the prompt was cancelled, DPERR_UNINITIALIZED
    // without a provider, DPERR_INVALIDPARAMS for a malformed address.
    HRESULT EnumSessions(const DPSESSIONDESC2& filter, std::uint32_t timeoutMs,
                         const SessionCallback& callback, std::uint32_t flags);

    // DPOPEN_CREATE hosts a session described by desc (a fresh instance id,
    // listening on SessionConfig::hostPort; DPERR_CANNOTCREATESERVER when the
    // port is taken). DPOPEN_JOIN joins desc.guidInstance as enumerated (or
    // desc.hostAddress when set): DPERR_NOSESSIONS when unknown,
    // DPERR_NONEWPLAYERS when full, DPERR_NOCONNECTION when unreachable.
    HRESULT Open(const DPSESSIONDESC2& desc, std::uint32_t flags);
    // Leaves the session (a host ends it for everybody). Always DP_OK.
    HRESULT Close();
    HRESULT GetSessionDesc(DPSESSIONDESC2& desc) const;
    // Host only (DPERR_ACCESSDENIED otherwise): name, flags, maximum players
    // and user words; what later enumerations report.
    HRESULT SetSessionDesc(const DPSESSIONDESC2& desc, std::uint32_t flags);

    // The local player (one per object): name cut to MaxShortNameBytes at a
    // UTF-8 boundary, flags DPPLAYER_SERVERPLAYER / DPPLAYER_SPECTATOR. A
    // join beyond the maximum number of players is refused
    // (DPERR_CANTADDPLAYER; the session is then closed).
    HRESULT CreatePlayer(DPID& id, const std::string& shortName, std::uint32_t flags);
    HRESULT DestroyPlayer(DPID id);
    // Flags of any player of the session (DPPLAYER_LOCAL added for our own).
    HRESULT GetPlayerFlags(DPID id, std::uint32_t& flags) const;
    HRESULT GetPlayerName(DPID id, std::string& shortName) const;

    // from must be the local player; to is a player id or DPID_ALLPLAYERS
    // (every player but the sender). Messages from one sender arrive in order
    // and byte for byte. DPERR_SENDTOOBIG above MaxMessageBytes.
    HRESULT Send(DPID from, DPID to, std::uint32_t flags, const void* data, std::uint32_t size);
    // The next waiting message (DPRECEIVE_ALL; DPRECEIVE_PEEK leaves it
    // queued): DPERR_NOMESSAGES when none waits, DPERR_BUFFERTOOSMALL with
    // size set to the bytes needed (the message stays queued). Notices come
    // with from == DPID_SYSMSG (layouts in SessionNotices.h).
    HRESULT Receive(DPID& from, DPID& to, std::uint32_t flags, void* data, std::uint32_t& size);
    // Chat text (cut to MaxChatTextBytes) to one player or to all; receivers
    // get a DPSYS_CHAT notice.
    HRESULT SendChatMessage(DPID from, DPID to, std::uint32_t flags, const std::string& text);

    // While hosting: the port listened on, and "address:port" for every
    // address of this machine that others may use (loopback last).
    std::uint16_t HostPort() const;
    std::vector<std::string> HostAddresses() const;

private:
    std::unique_ptr<CSessionServicePrivate> d;
};
