#pragma once

// What a CSessionService holds: the provider binding, the search, the hosted
// session or the link to a host with the other players as the host reported
// them, and the queue that Receive reads. The joining side's protocol lives
// here; the host's in CSessionHost.

#include "net/session/PeerLink.h"
#include "net/session/SessionBrowser.h"
#include "net/session/SessionHost.h"
#include "net/session/SessionService.h"
#include "net/session/WireIds.h"

#include <QEventLoop>
#include <QPointer>

#include <deque>
#include <functional>
#include <map>
#include <optional>

// Conversions between the interface's and the wire's descriptions.
DPSESSIONDESC2 FromWire(const wire::SessionDesc& desc);
wire::SessionDesc ToWire(const DPSESSIONDESC2& desc);

class CSessionServicePrivate
{
public:
    explicit CSessionServicePrivate(const SessionConfig& c) : config(c) {}

    struct Queued
    {
        DPID from;
        DPID to;
        wire::Bytes bytes;
    };

    bool Enqueue(DPID from, DPID to, wire::Bytes bytes);
    // Send and SendChatMessage: checks the sender and the receiver, then
    // hands the payload to the host or to the link to it.
    HRESULT SendFrom(DPID from, DPID to, wire::FrameType type, wire::Bytes payload);
    void Wait(const std::function<bool()>& done);
    void Wake();
    void OnClientFrame(const wire::Frame& frame);
    void HandleClientFrame(const wire::Frame& frame);
    // A joined copy reads its host only while its queue has room.
    void FlowControl();
    void OnClientClosed();
    void LoseHost();
    void Reset();
    CPeerLink::Limits Limits() const;

    SessionConfig config;
    bool initialized = false;
    CSessionService::AddressPrompt prompt;
    std::optional<std::string> presetAddress;
    std::unique_ptr<CSessionBrowser> browser;
    QUuid browsing;

    std::unique_ptr<CSessionHost> host;
    QPointer<CPeerLink> link; // to the host, on a joining copy
    bool joined = false;      // welcomed by the host
    bool lost = false;
    std::optional<HRESULT> joinResult;
    std::optional<HRESULT> playerResult;
    wire::SessionDesc desc;
    DPID localId = 0;
    std::uint32_t localFlags = 0;
    std::string localName;
    std::map<DPID, wire::Player> roster; // the other players, on a joining copy

    std::deque<Queued> queue;
    std::size_t queuedBytes = 0;
    QEventLoop* waiting = nullptr;
};
