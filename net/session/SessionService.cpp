/*
 * Implements CSessionService by driving the state held in d. At most one of d->host (a
 * CSessionHost this copy runs) and d->link (a joining copy's TCP connection) is set at a time,
 * because Open refuses while either exists. InitializeConnection must succeed before EnumSessions
 * or Open will work. Open either starts a host, whose messages for this copy land in d's queue
 * through Enqueue, or connects, sends Hello and waits for Welcome or Refuse. The player, send and
 * lookup calls go to the host when there is one, and otherwise to the joined copy's roster and
 * link. Receive drains the queue that both paths fill.
 */
#include "net/session/SessionService.h"

#include "net/session/SessionNotices.h"
#include "net/session/SessionServicePrivate.h"

#include <QNetworkInterface>
#include <QTcpSocket>

QByteArray CSessionService::TcpIpConnection()
{
    // The only connection data InitializeConnection accepts, and the value EnumConnections hands
    // out.
    return QByteArrayLiteral("discora-tcpip-1");
}

CSessionService::CSessionService(const SessionConfig& config)
    : d(std::make_unique<CSessionServicePrivate>(config))
{}

CSessionService::~CSessionService()
{
    // Reset shuts down a hosted session and closes any link, so destroying the object also ends
    // its part in the session.
    d->Reset();
}

HRESULT CSessionService::EnumConnections(const QUuid&, const ConnectionCallback& callback,
                                         std::uint32_t)
{
    if (!callback)
        return DPERR_INVALIDPARAMS;
    // The callback's answer is ignored, since there is only one provider to report.
    callback(TcpIpConnection(), TcpIpConnectionName);
    return DP_OK;
}

HRESULT CSessionService::InitializeConnection(const QByteArray& connection, std::uint32_t flags)
{
    if (flags != 0)
        return DPERR_INVALIDFLAGS;
    if (d->initialized)
        return DPERR_ALREADYINITIALIZED;
    if (connection != TcpIpConnection())
        return DPERR_UNAVAILABLE;
    d->initialized = true;
    return DP_OK;
}

void CSessionService::SetAddressPrompt(AddressPrompt prompt)
{
    d->prompt = std::move(prompt);
}

void CSessionService::SetAddress(const std::string& address)
{
    d->presetAddress = address;
}

HRESULT CSessionService::EnumSessions(const DPSESSIONDESC2& filter, std::uint32_t timeoutMs,
                                      const SessionCallback& callback, std::uint32_t flags)
{
    if (!d->initialized)
        return DPERR_UNINITIALIZED;
    // Stopping needs neither a callback nor an application id, and it works whether or not a
    // browser is running.
    if (flags & DPENUMSESSIONS_STOPASYNC) {
        d->browser.reset();
        return DP_OK;
    }
    if (!callback || filter.guidApplication.isNull())
        return DPERR_INVALIDPARAMS;
    // A new search starts when none is running or when the running one is for another application.
    // Otherwise the call only reports what the background search has already heard.
    const bool started = !d->browser || d->browsing != filter.guidApplication;
    if (started) {
        std::string address;
        // A preset address wins over the prompt. With neither, the address stays empty.
        if (d->presetAddress) {
            address = *d->presetAddress;
        } else if (d->prompt) {
            const auto answer = d->prompt();
            if (!answer)
                return DPERR_USERCANCEL;
            address = *answer;
        }
        SessionAddress parsed;
        if (!ParseSessionAddress(address, parsed))
            return DPERR_INVALIDPARAMS;
        d->browser =
            std::make_unique<CSessionBrowser>(d->config, ToWire(filter.guidApplication), parsed);
        d->browsing = filter.guidApplication;
        d->browser->Start();
        // A synchronous call runs a local event loop so the browser can collect replies for
        // timeoutMs, using 1000 ms when timeoutMs is 0.
        if (!(flags & DPENUMSESSIONS_ASYNC)) {
            QEventLoop loop;
            QTimer::singleShot(timeoutMs == 0 ? 1000 : static_cast<int>(timeoutMs), &loop,
                               &QEventLoop::quit);
            loop.exec();
        }
    }
    // Without DPENUMSESSIONS_ALL, full sessions are skipped. A maximum of 0 means no limit, so
    // such a session is always listed.
    const bool onlyOpen = !(flags & DPENUMSESSIONS_ALL);
    for (const auto* found : d->browser->Sessions()) {
        auto desc = FromWire(found->desc);
        desc.hostAddress = found->hostAddress;
        if (onlyOpen && desc.dwMaxPlayers != 0 && desc.dwCurrentPlayers >= desc.dwMaxPlayers)
            continue;
        if (!callback(&desc, 0))
            break;
    }
    // The closing call is made even after the callback stopped early, and its return value is
    // ignored.
    callback(nullptr, DPESC_TIMEDOUT);
    // A one-off search ends here; one running in the background goes on.
    if (started && !(flags & DPENUMSESSIONS_ASYNC))
        d->browser.reset();
    return DP_OK;
}

HRESULT CSessionService::Open(const DPSESSIONDESC2& desc, std::uint32_t flags)
{
    if (!d->initialized)
        return DPERR_UNINITIALIZED;
    if (d->host || d->link)
        return DPERR_ALREADYINITIALIZED;
    if (desc.guidApplication.isNull())
        return DPERR_INVALIDPARAMS;
    // Only a flags value exactly equal to DPOPEN_CREATE hosts; combined flags fall through to
    // DPERR_INVALIDFLAGS below.
    if (flags == DPOPEN_CREATE) {
        auto wanted = ToWire(desc);
        wanted.instance = ToWire(QUuid::createUuid());
        auto host = std::make_unique<CSessionHost>(
            d->config, wanted, [this](DPID from, DPID to, wire::Bytes bytes) {
                return d->Enqueue(from, to, std::move(bytes));
            });
        if (!host->Start())
            return DPERR_CANNOTCREATESERVER;
        d->host = std::move(host);
        return DP_OK;
    }
    if (flags != DPOPEN_JOIN)
        return DPERR_INVALIDFLAGS;

    std::string address = desc.hostAddress;
    // An explicit host address wins. Otherwise the address is looked up by instance id among the
    // sessions the current browser has found, so joining by id needs a browser that is still
    // running, as an asynchronous search keeps one.
    if (address.empty() && d->browser)
        for (const auto* found : d->browser->Sessions())
            if (FromWire(found->desc.instance) == desc.guidInstance)
                address = found->hostAddress;
    SessionAddress parsed;
    if (address.empty())
        return DPERR_NOSESSIONS;
    if (!ParseSessionAddress(address, parsed) || parsed.host.empty())
        return DPERR_INVALIDPARAMS;

    // The link is later released with deleteLater in OnClientClosed or Reset.
    auto* socket = new QTcpSocket;
    auto* link = new CPeerLink(socket, d->Limits());
    d->link = link;
    wire::Hello hello;
    hello.application = ToWire(desc.guidApplication);
    hello.instance = ToWire(desc.guidInstance);
    // Hello goes out only once TCP is connected. The lambda captures hello by value because the
    // local variable goes out of scope.
    link->onConnected = [link, hello] {
        link->Send(wire::FrameType::Hello, wire::EncodeHello(hello));
    };
    link->onFrame = [this](const wire::Frame& frame) { d->OnClientFrame(frame); };
    link->onClosed = [this](const std::string&) { d->OnClientClosed(); };
    socket->connectToHost(QString::fromStdString(parsed.host),
                          parsed.port != 0 ? parsed.port : d->config.hostPort);
    // Waits until OnClientFrame or OnClientClosed sets joinResult, or until connectTimeoutMs
    // passes. A timeout leaves joinResult empty, which is read as DPERR_NOCONNECTION, and any
    // failure resets the state so a later Open starts clean.
    d->Wait([this] { return d->joinResult.has_value(); });
    const HRESULT result = d->joinResult.value_or(DPERR_NOCONNECTION);
    if (result != DP_OK) {
        d->Reset();
        return result;
    }
    return DP_OK;
}

HRESULT CSessionService::Close()
{
    d->Reset();
    return DP_OK;
}

HRESULT CSessionService::GetSessionDesc(DPSESSIONDESC2& desc) const
{
    if (d->host) {
        desc = FromWire(d->host->Desc());
    } else if (d->joined && !d->lost) {
        desc = FromWire(d->desc);
    } else {
        return DPERR_NOCONNECTION;
    }
    return DP_OK;
}

HRESULT CSessionService::SetSessionDesc(const DPSESSIONDESC2& desc, std::uint32_t)
{
    // A joined copy may read the description but not change it.
    if (!d->host)
        return d->joined ? DPERR_ACCESSDENIED : DPERR_NOCONNECTION;
    // Starts from the current description, so the instance, application and current player count
    // stay as the host keeps them.
    auto update = d->host->Desc();
    update.flags = desc.dwFlags;
    update.maxPlayers = desc.dwMaxPlayers;
    update.name = CutUtf8(desc.sessionName, MaxSessionNameBytes);
    update.user1 = desc.dwUser1;
    update.user2 = desc.dwUser2;
    d->host->SetDesc(update);
    return DP_OK;
}

HRESULT CSessionService::CreatePlayer(DPID& id, const std::string& shortName, std::uint32_t flags)
{
    if (d->host)
        return d->host->CreateLocalPlayer(shortName, flags, id);
    if (!d->joined || d->lost)
        return DPERR_NOCONNECTION;
    // One local player per object: an existing player or an already recorded answer refuses a
    // second request.
    if (d->localId != 0 || d->playerResult)
        return DPERR_CANTADDPLAYER;
    d->link->Send(wire::FrameType::CreatePlayer,
                  wire::EncodeCreatePlayer(flags & DPPLAYER_SPECTATOR,
                                           CutUtf8(shortName, MaxShortNameBytes)));
    // A refusal or timeout resets the whole session. A full session's DPERR_NONEWPLAYERS is
    // reported as DPERR_CANTADDPLAYER.
    d->Wait([this] { return d->playerResult.has_value(); });
    const HRESULT result = d->playerResult.value_or(DPERR_NOCONNECTION);
    if (result != DP_OK) {
        d->Reset();
        return result == DPERR_NONEWPLAYERS ? DPERR_CANTADDPLAYER : result;
    }
    id = d->localId;
    return DP_OK;
}

HRESULT CSessionService::DestroyPlayer(DPID id)
{
    if (d->host)
        return id == d->host->LocalPlayer() ? d->host->DestroyLocalPlayer() : DPERR_INVALIDPLAYER;
    // Id 0 never names a player, so a copy with no local player rejects every id.
    if (id == 0 || id != d->localId)
        return DPERR_INVALIDPLAYER;
    // After a loss, or with no link, the player is dropped locally without telling anyone.
    if (d->link && !d->lost)
        d->link->Send(wire::FrameType::DestroyPlayer);
    d->localId = 0;
    // Clearing playerResult lets CreatePlayer make a new player later.
    d->playerResult.reset();
    return DP_OK;
}

HRESULT CSessionService::GetPlayerFlags(DPID id, std::uint32_t& flags) const
{
    std::string name;
    if (d->host) {
        if (!d->host->FindPlayer(id, flags, name))
            return DPERR_INVALIDPLAYER;
        if (id == d->host->LocalPlayer())
            flags |= DPPLAYER_LOCAL;
        return DP_OK;
    }
    if (id != 0 && id == d->localId) {
        flags = d->localFlags | DPPLAYER_LOCAL;
        return DP_OK;
    }
    // Other players come from the roster that PlayerAccepted and PlayerAdded fill.
    const auto found = d->roster.find(id);
    if (found == d->roster.end())
        return DPERR_INVALIDPLAYER;
    flags = found->second.flags;
    return DP_OK;
}

HRESULT CSessionService::GetPlayerName(DPID id, std::string& shortName) const
{
    std::uint32_t flags = 0;
    if (d->host)
        return d->host->FindPlayer(id, flags, shortName) ? DP_OK : DPERR_INVALIDPLAYER;
    if (id != 0 && id == d->localId) {
        shortName = d->localName;
        return DP_OK;
    }
    const auto found = d->roster.find(id);
    if (found == d->roster.end())
        return DPERR_INVALIDPLAYER;
    shortName = found->second.name;
    return DP_OK;
}

HRESULT CSessionService::Send(DPID from, DPID to, std::uint32_t, const void* data,
                              std::uint32_t size)
{
    if (size > MaxMessageBytes)
        return DPERR_SENDTOOBIG;
    if (size != 0 && !data)
        return DPERR_INVALIDPARAMS;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return d->SendFrom(from, to, wire::FrameType::Data, wire::Bytes(bytes, bytes + size));
}

HRESULT CSessionService::Receive(DPID& from, DPID& to, std::uint32_t flags, void* data,
                                 std::uint32_t& size)
{
    // Picks the oldest message that matches the filters. from and to are only read when the
    // matching flag is set, and on success both are overwritten with the message's ids.
    auto it = d->queue.begin();
    for (; it != d->queue.end(); ++it) {
        if ((flags & DPRECEIVE_FROMPLAYER) && it->from != from)
            continue;
        if ((flags & DPRECEIVE_TOPLAYER) && it->to != to)
            continue;
        break;
    }
    if (it == d->queue.end())
        return DPERR_NOMESSAGES;
    const auto needed = static_cast<std::uint32_t>(it->bytes.size());
    // A null buffer works as a size query, and nothing is removed. Example: a 48-byte player
    // notice with size 16 returns DPERR_BUFFERTOOSMALL and sets size to 48.
    if (!data || size < needed) {
        size = needed;
        return DPERR_BUFFERTOOSMALL;
    }
    std::copy(it->bytes.begin(), it->bytes.end(), static_cast<std::uint8_t*>(data));
    size = needed;
    from = it->from;
    to = it->to;
    if (!(flags & DPRECEIVE_PEEK)) {
        d->queuedBytes -= it->bytes.size();
        d->queue.erase(it);
        // Removing a message lowers the counts, which may let FlowControl resume reading from the
        // host.
        d->FlowControl();
    }
    return DP_OK;
}

HRESULT CSessionService::SendChatMessage(DPID from, DPID to, std::uint32_t, const std::string& text)
{
    // The text is cut before framing; SendFrom then checks the sender and recipient as it does for
    // data.
    const auto cut = CutUtf8(text, MaxChatTextBytes);
    return d->SendFrom(from, to, wire::FrameType::Chat, wire::Bytes(cut.begin(), cut.end()));
}

std::uint16_t CSessionService::HostPort() const
{
    return d->host ? d->host->Port() : 0;
}

std::vector<std::string> CSessionService::HostAddresses() const
{
    std::vector<std::string> addresses;
    if (!d->host)
        return addresses;
    std::vector<std::string> loopback;
    // Link-local and null addresses are skipped. Loopback addresses are collected separately and
    // appended after all the others.
    for (const auto& address : QNetworkInterface::allAddresses()) {
        if (address.isLinkLocal() || address.isNull())
            continue;
        auto text = JoinHostPort(address.toString().toStdString(), d->host->Port());
        (address.isLoopback() ? loopback : addresses).push_back(std::move(text));
    }
    addresses.insert(addresses.end(), loopback.begin(), loopback.end());
    return addresses;
}
