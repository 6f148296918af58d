/*
 * Hosts one session: a TCP server takes connections that move from Handshake to Joined, once the
 * hello is accepted and Welcome is sent, and on to Player, once an id is handed out. Query hellos
 * are answered with the description and then closed. Each Peer is owned by m_peers and indexed by
 * its cause number in m_byCause, so unsent-byte and backlog reports from any link are charged to
 * the peer whose frames caused them. A closing link only marks its peer dead; CleanUp, deferred to
 * the event loop, removes it and announces the departure. Route fans messages out to player links
 * and to the local player through Deliver, and a UDP socket answers searches under rate limits.
 */
#include "net/session/SessionHost.h"

#include "net/session/SessionNotices.h"

#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QUuid>

#include <algorithm>

namespace {

// Connections that have not identified themselves yet, and joined copies that
// have not created their player: beyond these the oldest make room, so a
// crowd of idle connections cannot keep an honest player out.
constexpr std::size_t MaxHandshaking = 64;
constexpr std::size_t MaxJoinedWithoutPlayer = 32;
// Search answers per second, per asking address and overall.
constexpr int AnswersPerSender = 5;
constexpr int AnswersPerSecond = 50;
// What one sender may have waiting to go out to the others before it is read
// no further; it is read again once half of that is out. The largest frame
// fits, and no honest game comes near it.
constexpr qint64 RelayAllowance = 128 * 1024;

} // namespace

CSessionHost::CSessionHost(const SessionConfig& config, const wire::SessionDesc& desc,
                           Deliver deliver)
    : m_config(config), m_desc(desc), m_deliver(std::move(deliver))
{
    connect(&m_server, &QTcpServer::newConnection, this, &CSessionHost::Accept);
    connect(&m_discovery, &QUdpSocket::readyRead, this, &CSessionHost::AnswerSearches);
    connect(&m_reaper, &QTimer::timeout, this, &CSessionHost::Reap);
    // The first answer window starts at construction, so AllowAnswer counts from here.
    m_answerWindow.start();
}

// Links are deleted later and may outlive the host; their lambdas capture this and raw Peer
// pointers, so they are cleared here.
CSessionHost::~CSessionHost()
{
    for (auto& peer : m_peers) {
        peer->link->onClosed = nullptr;
        peer->link->onFrame = nullptr;
        peer->link->onUnsent = nullptr;
        peer->link->onBacklog = nullptr;
    }
}

bool CSessionHost::Start()
{
    // The server's backlog of not-yet-accepted connections uses the same cap as handshaking peers.
    m_server.setMaxPendingConnections(static_cast<int>(MaxHandshaking));
    if (!m_server.listen(QHostAddress::Any, m_config.hostPort))
        return false;
    // With hostPort 0 the server picks a free port; storing the real one lets Desc and search
    // answers advertise it.
    m_desc.tcpPort = m_server.serverPort();
    // Another copy on this machine may host too: share the search port. A
    // host that cannot listen for searches is still joined by address.
    m_discovery.bind(QHostAddress::Any, m_config.discoveryPort,
                     QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
    // A quarter of the handshake timeout, kept to 10 to 500 ms: 5000 gives 1250, clamped to 500,
    // and 20 gives 5, raised to 10. A slow handshake is closed within about one interval past its
    // deadline.
    m_reaper.start(std::clamp(m_config.handshakeTimeoutMs / 4, 10, 500));
    return true;
}

std::uint16_t CSessionHost::Port() const
{
    return m_server.serverPort();
}

wire::SessionDesc CSessionHost::Desc() const
{
    wire::SessionDesc desc = m_desc;
    // The player count is worked out on each call, never stored.
    desc.currentPlayers = static_cast<std::uint32_t>(PlayerCount());
    return desc;
}

void CSessionHost::SetDesc(const wire::SessionDesc& desc)
{
    // The port is kept because only Start knows the port actually bound.
    const auto port = m_desc.tcpPort;
    m_desc = desc;
    m_desc.tcpPort = port;
    const auto body = wire::EncodeSessionDesc(Desc());
    // Peers still in Handshake have not been welcomed, so they get no description update.
    for (auto& peer : m_peers)
        if (!peer->dead && peer->stage != Stage::Handshake)
            peer->link->Send(wire::FrameType::SessionDesc, body);
}

std::size_t CSessionHost::PlayerCount() const
{
    const auto remote = std::count_if(m_peers.begin(), m_peers.end(), [](const auto& peer) {
        return !peer->dead && peer->stage == Stage::Player;
    });
    // Dead peers are left out even before CleanUp removes them; the local player counts once it
    // exists.
    return static_cast<std::size_t>(remote) + (m_localId != 0 ? 1 : 0);
}

bool CSessionHost::IsFull() const
{
    // maxPlayers 0 means no limit; with 4 and a local player plus 3 remote players, the session is
    // full.
    return m_desc.maxPlayers != 0 && PlayerCount() >= m_desc.maxPlayers;
}

HRESULT CSessionHost::CreateLocalPlayer(const std::string& name, std::uint32_t flags, DPID& id)
{
    // At most one local player.
    if (m_localId != 0)
        return DPERR_CANTADDPLAYER;
    if (IsFull())
        return DPERR_CANTADDPLAYER;
    // Local and remote ids come from one counter that starts at 2 and only rises.
    m_localId = m_nextId++;
    // Only the local player may keep the server-player flag; remote flags are cut to spectator.
    m_localFlags = flags & (DPPLAYER_SERVERPLAYER | DPPLAYER_SPECTATOR);
    m_localName = CutUtf8(name, MaxShortNameBytes);
    id = m_localId;
    // AddPlayer tells every remote player; the local player is not told of itself because its id
    // equals m_localId.
    AddPlayer(m_localId, m_localFlags, m_localName);
    return DP_OK;
}

HRESULT CSessionHost::DestroyLocalPlayer()
{
    if (m_localId == 0)
        return DPERR_INVALIDPLAYER;
    const auto id = m_localId;
    // m_localId is cleared first, so RemovePlayer sends the local player no notice of its own
    // departure.
    m_localId = 0;
    RemovePlayer(id, m_localFlags, m_localName);
    return DP_OK;
}

bool CSessionHost::FindPlayer(DPID id, std::uint32_t& flags, std::string& name) const
{
    // The id 0 check stops id 0 from matching when there is no local player.
    if (id != 0 && id == m_localId) {
        flags = m_localFlags;
        name = m_localName;
        return true;
    }
    const Peer* peer = FindPeer(id);
    if (!peer)
        return false;
    flags = peer->flags;
    name = peer->name;
    return true;
}

HRESULT CSessionHost::SendFromLocal(DPID to, wire::FrameType type, const wire::Bytes& payload)
{
    if (to != DPID_ALLPLAYERS && to != m_localId && !FindPeer(to))
        return DPERR_INVALIDPLAYER;
    Route(m_localId, to, type, payload);
    return DP_OK;
}

// Each peer is marked dead and its onClosed is cleared before the graceful close, so closing
// queues no CleanUp and announces no removals.
void CSessionHost::Shutdown()
{
    m_server.close();
    m_discovery.close();
    for (auto& peer : m_peers) {
        if (peer->dead)
            continue;
        peer->dead = true;
        peer->link->onClosed = nullptr;
        peer->link->CloseGracefully();
    }
}

void CSessionHost::Accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // Keeping at most 63 handshaking peers before adding this one holds the total at 64.
        EvictOldest(Stage::Handshake, MaxHandshaking - 1);
        auto peer = std::make_unique<Peer>();
        CPeerLink::Limits limits;
        limits.keepAliveMs = m_config.keepAliveMs;
        limits.silenceTimeoutMs = m_config.silenceTimeoutMs;
        peer->link = new CPeerLink(socket, limits, this);
        // Cause numbers start at 1; host-originated sends use the default 0, which m_byCause never
        // holds, so they are charged to no one.
        peer->cause = ++m_lastCause;
        peer->since.start();
        // The Peer sits behind a unique_ptr, so its address stays fixed while m_peers grows;
        // CleanUp clears the lambdas before the Peer is freed.
        Peer* raw = peer.get();
        // HoldBack runs after each frame, so a flood is checked as soon as its frames have been
        // relayed.
        peer->link->onFrame = [this, raw](const wire::Frame& frame) {
            OnFrame(*raw, frame);
            HoldBack(*raw);
        };
        peer->link->onClosed = [this, raw](const std::string& reason) { Drop(*raw, reason); };
        peer->link->onUnsent = [this](CPeerLink::Cause cause, qint64 bytes) {
            CountUnsent(cause, bytes);
        };
        peer->link->onBacklog = [this, raw](CPeerLink::Cause cause) { Blame(*raw, cause); };
        m_byCause.insert(raw->cause, raw);
        m_peers.push_back(std::move(peer));
    }
}

void CSessionHost::EvictOldest(Stage stage, std::size_t keep)
{
    std::vector<Peer*> waiting;
    for (auto& peer : m_peers)
        if (!peer->dead && peer->stage == stage)
            waiting.push_back(peer.get());
    // For example, 70 live peers waiting with keep 63 closes the oldest 7.
    if (waiting.size() <= keep)
        return;
    // Oldest first, by when each started waiting: elapsed() read during the
    // sort would change under it and break the ordering std::sort relies on.
    std::sort(waiting.begin(), waiting.end(),
              [](const Peer* a, const Peer* b) { return a->since < b->since; });
    for (std::size_t i = 0; i < waiting.size() - keep; ++i)
        waiting[i]->link->Close("crowded out");
}

void CSessionHost::OnFrame(Peer& peer, const wire::Frame& frame)
{
    // Frames that arrive after the peer was marked dead are ignored.
    if (peer.dead)
        return;
    switch (peer.stage) {
    case Stage::Handshake:
        if (frame.type != wire::FrameType::Hello)
            return peer.link->Close("no handshake");
        return OnHello(peer, frame);
    case Stage::Joined:
        if (frame.type != wire::FrameType::CreatePlayer)
            return peer.link->Close("unexpected frame before a player");
        return OnCreatePlayer(peer, frame);
    case Stage::Player:
        if (frame.type == wire::FrameType::Data || frame.type == wire::FrameType::Chat)
            return OnAddressed(peer, frame);
        // An empty DestroyPlayer keeps the connection and returns to Joined. The stage changes
        // before RemovePlayer, so the leaving peer is not sent its own PlayerRemoved, and since
        // restarts for the Joined eviction order.
        if (frame.type == wire::FrameType::DestroyPlayer && frame.body.empty()) {
            const auto id = peer.id;
            peer.stage = Stage::Joined;
            peer.since.restart();
            RemovePlayer(id, peer.flags, peer.name, peer.cause);
            return;
        }
        return peer.link->Close("unexpected frame");
    }
}

void CSessionHost::OnHello(Peer& peer, const wire::Frame& frame)
{
    wire::Hello hello;
    if (!wire::DecodeHello(frame.body, hello) || hello.application != m_desc.application)
        return peer.link->Close("foreign handshake");
    // A query gets the description and is marked dead at once, so it is never counted or routed to
    // while the close drains.
    if (hello.purpose == wire::Purpose::Query) {
        peer.link->Send(wire::FrameType::SessionInfo, wire::EncodeSessionDesc(Desc()));
        peer.dead = true;
        peer.link->CloseGracefully();
        return;
    }
    // An all-zero instance in the hello accepts any session; a named other instance is refused.
    const wire::Guid none{};
    HRESULT refusal = DP_OK;
    if (hello.instance != none && hello.instance != m_desc.instance)
        refusal = DPERR_NOSESSIONS;
    else if (IsFull() || (m_desc.flags & (DPSESSION_JOINDISABLED | DPSESSION_NEWPLAYERSDISABLED)))
        refusal = DPERR_NONEWPLAYERS;
    if (refusal != DP_OK) {
        peer.link->Send(wire::FrameType::Refuse,
                        wire::EncodeWord(static_cast<std::uint32_t>(refusal)));
        peer.dead = true;
        peer.link->CloseGracefully();
        return;
    }
    // 31 other joined-without-player peers are kept, so this one makes 32.
    EvictOldest(Stage::Joined, MaxJoinedWithoutPlayer - 1);
    peer.stage = Stage::Joined;
    peer.since.restart();
    peer.link->Send(wire::FrameType::Welcome, wire::EncodeSessionDesc(Desc()));
}

void CSessionHost::OnCreatePlayer(Peer& peer, const wire::Frame& frame)
{
    std::uint32_t flags = 0;
    std::string name;
    if (!wire::DecodeCreatePlayer(frame.body, flags, name))
        return peer.link->Close("malformed player");
    // Checked again because the session may have filled or closed to new players since the hello.
    if (IsFull() || (m_desc.flags & DPSESSION_NEWPLAYERSDISABLED)) {
        peer.link->Send(wire::FrameType::Refuse,
                        wire::EncodeWord(static_cast<std::uint32_t>(DPERR_CANTADDPLAYER)));
        peer.dead = true;
        peer.link->CloseGracefully();
        return;
    }
    // Only the host is the server player.
    flags &= DPPLAYER_SPECTATOR;
    peer.id = m_nextId++;
    peer.flags = flags;
    peer.name = CutUtf8(name, MaxShortNameBytes);
    wire::Accepted accepted;
    // This is gathered while the peer is still Joined, so it appears only as self and not among
    // others.
    accepted.self = {peer.id, peer.flags, peer.name};
    if (m_localId != 0)
        accepted.others.push_back({m_localId, m_localFlags, m_localName});
    for (const auto& other : m_peers)
        if (!other->dead && other->stage == Stage::Player)
            accepted.others.push_back({other->id, other->flags, other->name});
    peer.stage = Stage::Player;
    peer.link->Send(wire::FrameType::PlayerAccepted, wire::EncodeAccepted(accepted));
    // The joiner's cause is passed on, so bytes queued to the others for this announcement are
    // charged to it.
    AddPlayer(peer.id, peer.flags, peer.name, peer.cause);
}

void CSessionHost::AddPlayer(DPID id, std::uint32_t flags, const std::string& name,
                             CPeerLink::Cause cause)
{
    const auto body = wire::EncodePlayer({id, flags, name});
    for (auto& other : m_peers)
        if (!other->dead && other->stage == Stage::Player && other->id != id)
            other->link->Send(wire::FrameType::PlayerAdded, body, cause);
    if (m_localId != 0 && id != m_localId)
        m_deliver(DPID_SYSMSG, m_localId, EncodeNotice(DPMSG_CREATEPLAYERORGROUP{id, flags, name}));
}

void CSessionHost::RemovePlayer(DPID id, std::uint32_t flags, const std::string& name,
                                CPeerLink::Cause cause)
{
    const auto body = wire::EncodeWord(id);
    for (auto& other : m_peers)
        if (!other->dead && other->stage == Stage::Player)
            other->link->Send(wire::FrameType::PlayerRemoved, body, cause);
    // Any existing local player is told, even of a departure that reached no remote peer.
    if (m_localId != 0)
        m_deliver(DPID_SYSMSG, m_localId,
                  EncodeNotice(DPMSG_DESTROYPLAYERORGROUP{id, flags, name}));
}

void CSessionHost::OnAddressed(Peer& peer, const wire::Frame& frame)
{
    wire::Addressed message;
    if (!wire::DecodeAddressed(frame.body, message))
        return peer.link->Close("malformed message");
    // A peer speaks only as itself.
    if (message.from != peer.id)
        return peer.link->Close("spoofed sender");
    // The size limit depends on the frame type: chat text has its own smaller bound than data.
    const auto limit = frame.type == wire::FrameType::Chat ? MaxChatTextBytes : MaxMessageBytes;
    if (message.payload.size() > limit)
        return peer.link->Close("message too large");
    Route(peer.id, message.to, frame.type, message.payload, peer.cause);
}

const CSessionHost::Peer* CSessionHost::FindPeer(DPID id) const
{
    for (auto& peer : m_peers)
        if (!peer->dead && peer->stage == Stage::Player && peer->id == id)
            return peer.get();
    return nullptr;
}

void CSessionHost::Route(DPID from, DPID to, wire::FrameType type, const wire::Bytes& payload,
                         CPeerLink::Cause cause)
{
    // The body is encoded once with the sender the host checked, not one the peer claimed.
    const auto body = wire::EncodeAddressed({from, to, payload});
    auto toLocal = [&] {
        // The local player's own broadcasts are not echoed back to it, and there is nothing to
        // deliver without a local player.
        if (m_localId == 0 || (from == m_localId && to == DPID_ALLPLAYERS))
            return;
        bool kept = false;
        if (type == wire::FrameType::Chat)
            kept = m_deliver(
                DPID_SYSMSG, m_localId,
                EncodeNotice(DPMSG_CHAT{from, to, std::string(payload.begin(), payload.end())}));
        else
            kept = m_deliver(from, m_localId, payload);
        // The host's own queue is full: the sender is the one flooding it.
        if (!kept)
            if (const Peer* sender = FindPeer(from))
                sender->link->Close("floods the host");
    };
    // A broadcast skips its sender, and a unicast to an unknown or departed id is dropped without
    // notice.
    if (to == DPID_ALLPLAYERS) {
        for (auto& peer : m_peers)
            if (!peer->dead && peer->stage == Stage::Player && peer->id != from)
                peer->link->Send(type, body, cause);
        toLocal();
    } else if (to == m_localId) {
        toLocal();
    } else if (const Peer* target = FindPeer(to)) {
        target->link->Send(type, body, cause);
    }
}

void CSessionHost::CountUnsent(CPeerLink::Cause cause, qint64 bytes)
{
    // Unknown causes, including 0, are ignored.
    Peer* peer = m_byCause.value(cause);
    if (!peer)
        return;
    // The count is added as given, so the total falls only on reports with a negative count.
    peer->unsent += bytes;
    // Reading is stopped above 128 KiB and resumed only at or below 64 KiB, so a peer near the
    // limit does not toggle on every frame.
    if (peer->held && peer->unsent <= RelayAllowance / 2) {
        peer->held = false;
        peer->link->SetReading(true);
    }
}

void CSessionHost::HoldBack(Peer& peer)
{
    // The sender pays for its flood: it waits, not the players it reaches.
    if (!peer.held && !peer.dead && peer.unsent > RelayAllowance) {
        peer.held = true;
        peer.link->SetReading(false);
    }
}

void CSessionHost::Blame(const Peer& receiver, CPeerLink::Cause cause)
{
    // The backlog is charged to the peer whose frames filled it; the receiver itself, unknown
    // causes and dead peers are never closed here.
    Peer* culprit = m_byCause.value(cause);
    if (culprit && culprit != &receiver && !culprit->dead)
        culprit->link->Close("floods another player");
}

void CSessionHost::Drop(Peer& peer, const std::string&)
{
    // Removal is deferred because this runs inside the link's own callback and the Peer must stay
    // valid until it returns; several drops in one turn share one CleanUp.
    peer.dead = true;
    if (!m_cleanUpQueued) {
        m_cleanUpQueued = true;
        QTimer::singleShot(0, this, &CSessionHost::CleanUp);
    }
}

void CSessionHost::CleanUp()
{
    m_cleanUpQueued = false;
    std::vector<std::unique_ptr<Peer>> gone;
    // Live peers keep their order, and the dead are moved to the end and then out into gone.
    auto live = std::stable_partition(m_peers.begin(), m_peers.end(),
                                      [](const auto& p) { return !p->dead; });
    std::move(live, m_peers.end(), std::back_inserter(gone));
    m_peers.erase(live, m_peers.end());
    for (auto& peer : gone) {
        m_byCause.remove(peer->cause);
        peer->link->onClosed = nullptr;
        peer->link->onFrame = nullptr;
        peer->link->onUnsent = nullptr;
        peer->link->onBacklog = nullptr;
        // deleteLater, because the link may still be on the call stack that led here.
        peer->link->deleteLater();
        // m_peers no longer holds the removed peers here, so the departure goes only to those that
        // remain.
        if (peer->stage == Stage::Player)
            RemovePlayer(peer->id, peer->flags, peer->name);
    }
}

void CSessionHost::Reap()
{
    // Only handshakes are timed here; joined and player peers rely on the link's silence timeout.
    for (auto& peer : m_peers)
        if (!peer->dead && peer->stage == Stage::Handshake &&
            peer->since.elapsed() > m_config.handshakeTimeoutMs)
            peer->link->Close("handshake too slow");
}

bool CSessionHost::AllowAnswer(const QHostAddress& to)
{
    // Fixed one-second windows reset every count together: within one window a sixth query from
    // one address, or the fifty-first overall, goes unanswered.
    if (m_answerWindow.elapsed() >= 1000) {
        m_answerWindow.restart();
        m_answersBySender.clear();
        m_answers = 0;
    }
    if (m_answers >= AnswersPerSecond)
        return false;
    // Counted by address text, so every port on one host shares the per-sender limit.
    int& bySender = m_answersBySender[to.toString()];
    if (bySender >= AnswersPerSender)
        return false;
    ++bySender;
    ++m_answers;
    return true;
}

void CSessionHost::AnswerSearches()
{
    // Read only here, where the socket signals: a read anywhere else may empty
    // the socket between the event loop's poll and its notice, and Qt then
    // turns the notice off for good. Each read turns it on again, so a slice
    // that leaves datagrams behind is signalled again at the next turn, and
    // the players' traffic is served in between.
    for (int read = 0; read < 256 && m_discovery.hasPendingDatagrams(); ++read) {
        const QNetworkDatagram datagram = m_discovery.receiveDatagram(2048);
        const QByteArray data = datagram.data();
        wire::Guid application{};
        std::uint32_t nonce = 0;
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                     static_cast<std::size_t>(data.size()));
        // Queries for other applications are skipped before the rate check, so they use none of
        // the answer budget.
        if (!wire::DecodeQuery(bytes, application, nonce) || application != m_desc.application)
            continue;
        if (!AllowAnswer(datagram.senderAddress()))
            continue;
        const auto answer = wire::EncodeAnswer(nonce, Desc());
        // The reply echoes the asker's nonce and goes to its exact address and port.
        m_discovery.writeDatagram(reinterpret_cast<const char*>(answer.data()),
                                  static_cast<qint64>(answer.size()), datagram.senderAddress(),
                                  static_cast<quint16>(datagram.senderPort()));
    }
}
