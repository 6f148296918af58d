#pragma once

// CSessionHost: the running session on the hosting copy. It accepts
// connections, checks each one's handshake, hands out player ids, relays
// messages with the true sender stamped on them, tells every player of
// arrivals and departures, and answers searches of the local network.

#include "net/session/PeerLink.h"
#include "net/session/SessionConfig.h"
#include "net/session/SessionTypes.h"
#include "net/session/WireFormat.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QUdpSocket>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CSessionHost : public QObject
{
public:
    // Where messages for the host's own player go (from 0 = a notice); false
    // when the local queue is full.
    using Deliver = std::function<bool(DPID from, DPID to, wire::Bytes bytes)>;

    CSessionHost(const SessionConfig& config, const wire::SessionDesc& desc, Deliver deliver);
    ~CSessionHost() override;

    // Listens for players and searches; false when the hosting port is taken.
    bool Start();
    std::uint16_t Port() const;
    // The description, with the number of players there now.
    wire::SessionDesc Desc() const;
    // Takes all but the port and the number of players.
    void SetDesc(const wire::SessionDesc& desc);

    HRESULT CreateLocalPlayer(const std::string& name, std::uint32_t flags, DPID& id);
    HRESULT DestroyLocalPlayer();
    DPID LocalPlayer() const { return m_localId; }
    bool FindPlayer(DPID id, std::uint32_t& flags, std::string& name) const;
    HRESULT SendFromLocal(DPID to, wire::FrameType type, const wire::Bytes& payload);
    // Tells every player that the session ends.
    void Shutdown();

private:
    enum class Stage
    {
        Handshake,
        Joined,
        Player
    };
    struct Peer
    {
        CPeerLink* link = nullptr;
        CPeerLink::Cause cause = 0;
        // Bytes this peer caused that still wait to go out to others; while
        // too many wait, it is read no further.
        qint64 unsent = 0;
        bool held = false;
        Stage stage = Stage::Handshake;
        DPID id = 0;
        std::uint32_t flags = 0;
        std::string name;
        QElapsedTimer since;
        bool dead = false;
    };

    void Accept();
    void OnFrame(Peer& peer, const wire::Frame& frame);
    void OnHello(Peer& peer, const wire::Frame& frame);
    void OnCreatePlayer(Peer& peer, const wire::Frame& frame);
    void OnAddressed(Peer& peer, const wire::Frame& frame);
    void Drop(Peer& peer, const std::string& reason);
    void RemovePlayer(DPID id, std::uint32_t flags, const std::string& name,
                      CPeerLink::Cause cause = 0);
    void AddPlayer(DPID id, std::uint32_t flags, const std::string& name,
                   CPeerLink::Cause cause = 0);
    void Route(DPID from, DPID to, wire::FrameType type, const wire::Bytes& payload,
               CPeerLink::Cause cause = 0);
    void CountUnsent(CPeerLink::Cause cause, qint64 bytes);
    void HoldBack(Peer& peer);
    void Blame(const Peer& receiver, CPeerLink::Cause cause);
    bool IsFull() const;
    std::size_t PlayerCount() const;
    void Reap();
    void CleanUp();
    void EvictOldest(Stage stage, std::size_t keep);
    void AnswerSearches();
    bool AllowAnswer(const QHostAddress& to);
    const Peer* FindPeer(DPID id) const;

    SessionConfig m_config;
    wire::SessionDesc m_desc;
    Deliver m_deliver;
    QTcpServer m_server;
    QUdpSocket m_discovery;
    QTimer m_reaper;
    std::vector<std::unique_ptr<Peer>> m_peers;
    QHash<CPeerLink::Cause, Peer*> m_byCause;
    CPeerLink::Cause m_lastCause = 0;
    bool m_cleanUpQueued = false;
    DPID m_nextId = 2;
    DPID m_localId = 0;
    std::uint32_t m_localFlags = 0;
    std::string m_localName;
    // Answers to searches: per sender and overall, per second.
    QHash<QString, int> m_answersBySender;
    int m_answers = 0;
    QElapsedTimer m_answerWindow;
};
