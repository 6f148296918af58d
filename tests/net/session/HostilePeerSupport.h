#pragma once

// Raw connections for the robustness tests: frames built by hand and a
// socket that speaks whatever the test writes.

#include "SessionTestSupport.h"

#include "net/session/WireFormat.h"
#include "net/session/WireIds.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

inline QByteArray Frame(wire::FrameType type, const wire::Bytes& body)
{
    const auto bytes = wire::EncodeFrame(type, body);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

inline QByteArray HelloFrame(std::uint32_t magic = wire::Magic,
                             std::uint32_t version = wire::ProtocolVersion,
                             const QUuid& application = TestApplication)
{
    wire::Hello hello;
    hello.application = ToWire(application);
    auto body = wire::EncodeHello(hello);
    for (int i = 0; i < 4; ++i) {
        body[i] = static_cast<std::uint8_t>(magic >> (8 * i));
        body[4 + i] = static_cast<std::uint8_t>(version >> (8 * i));
    }
    return Frame(wire::FrameType::Hello, body);
}

// A connection that speaks whatever the test writes.
class RawPeer
{
public:
    explicit RawPeer(std::uint16_t port)
    {
        QObject::connect(&m_socket, &QTcpSocket::connected, [this] { m_connected = true; });
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { ReadFrames(); });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
    }
    // Whether the connection was made, even if the host has closed it since:
    // a crowd of idle connections loses its oldest while the rest connect.
    bool Connected()
    {
        return QTest::qWaitFor([&] { return m_connected; });
    }
    void Write(const QByteArray& bytes) { m_socket.write(bytes); }
    // Still connected with bytes of its own not yet handed to the host.
    bool Writing() const
    {
        return m_socket.state() == QAbstractSocket::ConnectedState && m_socket.bytesToWrite() > 0;
    }
    bool Open() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    void Abort() { m_socket.abort(); }
    bool ClosedByHost(int ms = 3000)
    {
        return QTest::qWaitFor(
            [&] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, ms);
    }
    // Handshake and player, as an honest copy would do them.
    DPID JoinAsPlayer(const std::string& name)
    {
        Write(HelloFrame());
        Write(Frame(wire::FrameType::CreatePlayer, wire::EncodeCreatePlayer(0, name)));
        if (!QTest::qWaitFor([&] { return Has(wire::FrameType::PlayerAccepted); }))
            return 0;
        return Id();
    }
    // The id the host gave this connection's player (0 before).
    DPID Id() const
    {
        for (const auto& frame : m_frames) {
            wire::Accepted accepted;
            if (frame.type == wire::FrameType::PlayerAccepted &&
                wire::DecodeAccepted(frame.body, accepted))
                return accepted.self.id;
        }
        return 0;
    }
    bool Has(wire::FrameType type) const
    {
        return std::any_of(m_frames.begin(), m_frames.end(),
                           [&](const auto& f) { return f.type == type; });
    }

private:
    void ReadFrames()
    {
        const QByteArray data = m_socket.readAll();
        auto rest = std::span(reinterpret_cast<const std::uint8_t*>(data.constData()),
                              static_cast<std::size_t>(data.size()));
        while (!rest.empty()) {
            const auto fed = std::min(rest.size(), m_reader.Wanted());
            const auto status = m_reader.Feed(rest.first(fed));
            rest = rest.subspan(fed);
            if (status == wire::FrameReader::Status::Malformed)
                return m_socket.abort();
            if (status == wire::FrameReader::Status::Ready)
                m_frames.push_back(m_reader.Take());
        }
    }
    QTcpSocket m_socket;
    bool m_connected = false;
    wire::FrameReader m_reader;
    std::vector<wire::Frame> m_frames;
};

// A host written by hand: it welcomes one copy, accepts its player as id 5
// beside its own player 1, and then writes what the test says.
class FakeHost
{
public:
    static constexpr DPID HostPlayer = 1;

    explicit FakeHost(QByteArray afterAccepting) : m_after(std::move(afterAccepting))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            m_peer = m_server.nextPendingConnection();
            wire::SessionDesc desc;
            desc.application = ToWire(TestApplication);
            desc.name = "Fake";
            m_peer->write(Frame(wire::FrameType::Welcome, wire::EncodeSessionDesc(desc)));
            QObject::connect(m_peer, &QTcpSocket::readyRead, [this] {
                if (!m_peer->readAll().contains(char(wire::FrameType::CreatePlayer)) || m_accepted)
                    return;
                m_accepted = true;
                wire::Accepted accepted{{5, 0, "Me"},
                                        {{HostPlayer, DPPLAYER_SERVERPLAYER, "Host"}}};
                m_peer->write(
                    Frame(wire::FrameType::PlayerAccepted, wire::EncodeAccepted(accepted)));
                m_peer->write(m_after);
            });
        });
    }
    // Joins a fresh copy with the player "Me".
    bool Join(Copy& copy, const SessionConfig& config)
    {
        copy.service = MakeService(config);
        DPSESSIONDESC2 desc;
        desc.guidApplication = TestApplication;
        desc.hostAddress = "127.0.0.1:" + std::to_string(m_server.serverPort());
        return copy.service->Open(desc, DPOPEN_JOIN) == DP_OK &&
               copy.service->CreatePlayer(copy.id, "Me", 0) == DP_OK;
    }

private:
    QTcpServer m_server;
    QTcpSocket* m_peer = nullptr;
    QByteArray m_after;
    bool m_accepted = false;
};

// A host with one honest player, met by strangers on raw sockets.
class HonestPairTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = HostCopy(config, "Target", 300);
        ASSERT_EQ(JoinCopy(player, config, *host.service, "Honest"), DP_OK);
        ASSERT_TRUE(host.WaitFor(1));
        host.inbox.clear();
    }

    // The honest pair still exchange messages both ways, and nobody else
    // spoke as them or as the system. What a flood left on its way may still
    // arrive first.
    void ExpectHonestPairStillTalk()
    {
        host.Drain();
        player.Drain();
        host.inbox.clear();
        player.inbox.clear();
        const std::string ping = "still there?", pong = "yes";
        ASSERT_EQ(player.service->Send(player.id, host.id, 0, ping.data(), 12), DP_OK);
        ASSERT_EQ(host.service->Send(host.id, player.id, 0, pong.data(), 3), DP_OK);
        const auto heard = [](Copy& copy, DPID from, const std::string& text) {
            return QTest::qWaitFor([&] {
                copy.Drain();
                return std::any_of(copy.inbox.begin(), copy.inbox.end(), [&](const Received& m) {
                    return m.from == from && m.bytes == Bytes(text);
                });
            });
        };
        EXPECT_TRUE(heard(host, player.id, ping));
        EXPECT_TRUE(heard(player, host.id, pong));
        host.inbox.clear();
        player.inbox.clear();
    }

    std::uint16_t Port() const { return host.service->HostPort(); }

    SessionConfig config = LoopbackConfig({});
    Copy host;
    Copy player;
};
