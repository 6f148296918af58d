/*
 * Holds the state behind CSessionService and runs the joining copy's side of the protocol. Frames
 * from the host arrive in OnClientFrame; HandleClientFrame turns each one into a change to the
 * join or player result, the roster or the description, or into an entry in the receive queue. The
 * link closing arrives in OnClientClosed. Synchronous calls block in Wait, and each handler that
 * records a result calls Wake to end that wait early. Enqueue caps the queue, FlowControl pauses
 * and resumes reading the link at half and a quarter of that cap, and Reset returns everything to
 * its state before Open.
 */
#include "net/session/SessionServicePrivate.h"

#include "net/session/SessionNotices.h"

namespace {

// Messages waiting for Receive: beyond this the copy feeding them is cut off
// rather than the program running out of memory.
constexpr std::size_t MaxQueuedBytes = 16 * 1024 * 1024;
constexpr std::size_t MaxQueuedMessages = 100000;
// A joined copy stops reading its host at half of that, and reads on once
// Receive has taken the queue down to a quarter: the host then holds back
// whoever floods, and an honest host can never fill the queue.
constexpr std::size_t ReadingStopsBytes = MaxQueuedBytes / 2;
constexpr std::size_t ReadingStopsMessages = MaxQueuedMessages / 2;

} // namespace

// Copies fields one for one. Unlike ToWire, it does not cut the name.
DPSESSIONDESC2 FromWire(const wire::SessionDesc& desc)
{
    DPSESSIONDESC2 out;
    out.dwFlags = desc.flags;
    out.guidInstance = FromWire(desc.instance);
    out.guidApplication = FromWire(desc.application);
    out.dwMaxPlayers = desc.maxPlayers;
    out.dwCurrentPlayers = desc.currentPlayers;
    out.sessionName = desc.name;
    out.dwUser1 = desc.user1;
    out.dwUser2 = desc.user2;
    return out;
}

wire::SessionDesc ToWire(const DPSESSIONDESC2& desc)
{
    wire::SessionDesc out;
    out.flags = desc.dwFlags;
    out.instance = ToWire(desc.guidInstance);
    out.application = ToWire(desc.guidApplication);
    out.maxPlayers = desc.dwMaxPlayers;
    out.currentPlayers = desc.dwCurrentPlayers;
    // The name is cut here, so every description sent out keeps within MaxSessionNameBytes.
    out.name = CutUtf8(desc.sessionName, MaxSessionNameBytes);
    out.user1 = desc.dwUser1;
    out.user2 = desc.dwUser2;
    return out;
}

CPeerLink::Limits CSessionServicePrivate::Limits() const
{
    CPeerLink::Limits limits;
    limits.keepAliveMs = config.keepAliveMs;
    limits.silenceTimeoutMs = config.silenceTimeoutMs;
    // The host relays every player, as fast as this copy reads: no rate of
    // frames or bytes holds for it. Memory is bounded by the queue, which
    // stops reading the host when full (FlowControl).
    limits.frameBurst = CPeerLink::Unlimited;
    limits.framesPerSecond = CPeerLink::Unlimited;
    limits.byteBurst = CPeerLink::Unlimited;
    limits.bytesPerSecond = CPeerLink::Unlimited;
    return limits;
}

void CSessionServicePrivate::FlowControl()
{
    // Only a joining copy's link is throttled. While hosting, this does nothing.
    if (!link || host)
        return;
    // Reading stops above 8 MiB or 50000 messages, and resumes only at or below 4 MiB and 25000
    // messages. Between those bounds, reading stays as it was, so it does not flip on every
    // message.
    if (queuedBytes > ReadingStopsBytes || queue.size() > ReadingStopsMessages)
        link->SetReading(false);
    else if (queuedBytes <= ReadingStopsBytes / 2 && queue.size() <= ReadingStopsMessages / 2)
        link->SetReading(true);
}

bool CSessionServicePrivate::Enqueue(DPID from, DPID to, wire::Bytes bytes)
{
    // Refuses rather than grow past 16 MiB or 100000 messages, and a refused message is not
    // queued. Example: with 15 MiB queued, a 2 MiB message is refused.
    if (queuedBytes + bytes.size() > MaxQueuedBytes || queue.size() >= MaxQueuedMessages)
        return false;
    queuedBytes += bytes.size();
    queue.push_back({from, to, std::move(bytes)});
    return true;
}

HRESULT CSessionServicePrivate::SendFrom(DPID from, DPID to, wire::FrameType type,
                                         wire::Bytes payload)
{
    if (host) {
        // While hosting, only the host's own local player may send.
        if (from == 0 || from != host->LocalPlayer())
            return DPERR_INVALIDPLAYER;
        return host->SendFromLocal(to, type, payload);
    }
    if (lost)
        return DPERR_CONNECTIONLOST;
    if (!joined)
        return DPERR_NOCONNECTION;
    if (from == 0 || from != localId)
        return DPERR_INVALIDPLAYER;
    // Data a joined player sends itself never leaves this copy; chat always
    // goes round through the host.
    if (type == wire::FrameType::Data && to == localId)
        return Enqueue(from, to, std::move(payload)) ? DP_OK : DPERR_NOMEMORY;
    // An unknown recipient is rejected locally, before anything goes on the wire.
    if (to != DPID_ALLPLAYERS && !roster.count(to))
        return DPERR_INVALIDPLAYER;
    return link->Send(type, wire::EncodeAddressed({from, to, payload})) ? DP_OK
                                                                        : DPERR_CONNECTIONLOST;
}

void CSessionServicePrivate::Wake()
{
    // Quits only the innermost wait, the one Wait installed last.
    if (waiting)
        waiting->quit();
}

// Waits may nest: the previous loop is saved and restored around this one. The loop is entered
// again after each quit until done() holds or the single-shot timer has fired, so a Wake that does
// not satisfy done() only restarts the wait. The whole wait stays bounded by connectTimeoutMs.
void CSessionServicePrivate::Wait(const std::function<bool()>& done)
{
    if (done())
        return;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(config.connectTimeoutMs);
    QEventLoop* outer = waiting;
    waiting = &loop;
    while (!done() && timeout.isActive())
        loop.exec();
    waiting = outer;
}

void CSessionServicePrivate::OnClientFrame(const wire::Frame& frame)
{
    HandleClientFrame(frame);
    // Runs after every frame, since any frame may have grown the queue.
    FlowControl();
}

void CSessionServicePrivate::HandleClientFrame(const wire::Frame& frame)
{
    using wire::FrameType;
    // Before joining, the first frame decides the join. A Welcome with a readable description
    // joins, a Refuse carries the error code Open returns, and anything else closes the link.
    if (!joined) {
        wire::SessionDesc welcome;
        std::uint32_t code = 0;
        if (frame.type == FrameType::Welcome && wire::DecodeSessionDesc(frame.body, welcome)) {
            desc = welcome;
            joined = true;
            joinResult = DP_OK;
        } else if (frame.type == FrameType::Refuse && wire::DecodeWord(frame.body, code)) {
            joinResult = static_cast<HRESULT>(code);
            link->Close("refused");
        } else {
            link->Close("not a host");
        }
        return Wake();
    }
    switch (frame.type) {
    case FrameType::PlayerAccepted: {
        wire::Accepted accepted;
        // Acceptance is taken only once and only with a nonzero id. The others go into the roster,
        // skipping id 0 and our own id.
        if (playerResult || !wire::DecodeAccepted(frame.body, accepted) || accepted.self.id == 0)
            return link->Close("unexpected acceptance");
        localId = accepted.self.id;
        localFlags = accepted.self.flags;
        localName = accepted.self.name;
        for (auto& player : accepted.others)
            if (player.id != 0 && player.id != localId)
                roster[player.id] = player;
        playerResult = DP_OK;
        return Wake();
    }
    case FrameType::Refuse: {
        std::uint32_t code = 0;
        // A Refuse after joining is only valid while the player request is still unanswered.
        if (playerResult || localId != 0 || !wire::DecodeWord(frame.body, code))
            return link->Close("unexpected refusal");
        playerResult = static_cast<HRESULT>(code);
        link->Close("refused");
        return Wake();
    }
    case FrameType::PlayerAdded: {
        wire::Player player;
        // A malformed, zero, own or duplicate arrival closes the link instead of being ignored.
        if (!wire::DecodePlayer(frame.body, player) || player.id == 0 || player.id == localId ||
            roster.count(player.id))
            return link->Close("bad arrival");
        roster[player.id] = player;
        if (!Enqueue(DPID_SYSMSG, localId,
                     EncodeNotice(DPMSG_CREATEPLAYERORGROUP{player.id, player.flags, player.name})))
            link->Close("queue full");
        return;
    }
    case FrameType::PlayerRemoved: {
        std::uint32_t id = 0;
        if (!wire::DecodeWord(frame.body, id))
            return link->Close("bad departure");
        const auto found = roster.find(id);
        // A departure for an unknown id is ignored rather than closing the link.
        if (found == roster.end())
            return;
        const auto gone = found->second;
        roster.erase(found);
        if (!Enqueue(DPID_SYSMSG, localId,
                     EncodeNotice(DPMSG_DESTROYPLAYERORGROUP{gone.id, gone.flags, gone.name})))
            link->Close("queue full");
        return;
    }
    case FrameType::Data:
    case FrameType::Chat: {
        wire::Addressed message;
        // Data and chat need a local player and must be addressed to it or to everyone. The queue
        // records localId as the recipient, even for broadcasts.
        if (localId == 0 || !wire::DecodeAddressed(frame.body, message) ||
            (message.to != DPID_ALLPLAYERS && message.to != localId))
            return link->Close("misaddressed message");
        bool kept = false;
        // Chat becomes a notice from DPID_SYSMSG, with the real sender and recipient written
        // inside it.
        if (frame.type == FrameType::Chat)
            kept = Enqueue(DPID_SYSMSG, localId,
                           EncodeNotice(DPMSG_CHAT{
                               message.from, message.to,
                               std::string(message.payload.begin(), message.payload.end())}));
        else
            kept = Enqueue(message.from, localId, std::move(message.payload));
        if (!kept)
            link->Close("queue full");
        return;
    }
    case FrameType::SessionDesc: {
        wire::SessionDesc update;
        if (!wire::DecodeSessionDesc(frame.body, update))
            return link->Close("bad description");
        // Replaces the stored description, which GetSessionDesc then reports.
        desc = update;
        return;
    }
    default:
        return link->Close("unexpected frame");
    }
}

void CSessionServicePrivate::OnClientClosed()
{
    // deleteLater is used because this runs from the link's own close callback.
    if (link)
        link->deleteLater();
    // Records results for any call still waiting, so Wait ends with an answer instead of running
    // to its timeout.
    if (!joinResult)
        joinResult = DPERR_NOCONNECTION;
    if (joined && !playerResult)
        playerResult = DPERR_CONNECTIONLOST;
    // Checking lost makes the loss notices queue only once.
    if (joined && !lost)
        LoseHost();
    Wake();
}

void CSessionServicePrivate::LoseHost()
{
    // lost is set even without a local player, so that SendFrom reports DPERR_CONNECTIONLOST.
    lost = true;
    if (localId == 0)
        return;
    // The host's player goes first, then the session: what every remaining
    // player sees whether the host left in order or vanished.
    for (auto it = roster.begin(); it != roster.end();) {
        if (it->second.flags & DPPLAYER_SERVERPLAYER) {
            // The Enqueue result is ignored, so a full queue drops this notice while the player
            // still leaves the roster.
            Enqueue(DPID_SYSMSG, localId,
                    EncodeNotice(
                        DPMSG_DESTROYPLAYERORGROUP{it->first, it->second.flags, it->second.name}));
            it = roster.erase(it);
        } else {
            ++it;
        }
    }
    // The loss notice goes in past the limits, and is counted like any other
    // message so that reading it leaves the count right.
    wire::Bytes notice = EncodeSessionLostNotice();
    // The notice bypasses Enqueue, so it is queued even when the limits are reached.
    queuedBytes += notice.size();
    queue.push_back({DPID_SYSMSG, localId, std::move(notice)});
}

void CSessionServicePrivate::Reset()
{
    if (host) {
        // Shutdown runs before the host is destroyed.
        host->Shutdown();
        host.reset();
    }
    if (link) {
        // The callbacks are cleared before closing, so the closing link cannot call back into this
        // state once it is reset.
        link->onClosed = nullptr;
        link->onFrame = nullptr;
        link->CloseGracefully();
        link->deleteLater();
    }
    link = nullptr;
    joined = false;
    lost = false;
    joinResult.reset();
    playerResult.reset();
    desc = {};
    localId = 0;
    roster.clear();
    // Any messages and notices still waiting are dropped, and the byte count returns to 0.
    queue.clear();
    queuedBytes = 0;
}
