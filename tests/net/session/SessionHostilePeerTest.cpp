// A hostile peer that stays inside every per-connection limit: whoever floods
// pays for it, never the honest pair that plays on meanwhile, and never the
// host's search answers once the flood is over.
#include "HostilePeerSupport.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

QByteArray Repeat(const QByteArray& frame, int times)
{
    QByteArray all;
    all.reserve(frame.size() * times);
    for (int i = 0; i < times; ++i)
        all += frame;
    return all;
}

QByteArray ToAll(wire::FrameType type, DPID own, std::size_t payloadBytes)
{
    return Frame(type,
                 wire::EncodeAddressed({own, DPID_ALLPLAYERS, wire::Bytes(payloadBytes, 'x')}));
}

struct Attack
{
    std::string name;
    int connections;
    // What one connection writes at once, given the id it joined as (0 when
    // it only said hello).
    std::function<QByteArray(DPID own)> burst;
    bool asPlayer = true;
};

class SessionHostilePeerTest : public HonestPairTest
{
protected:
    SessionHostilePeerTest()
    {
        // A flood keeps a busy machine's event loops full: only a copy that
        // really stopped talking may count as gone.
        config.keepAliveMs = 500;
        config.silenceTimeoutMs = 10000;
    }

    // The honest pair plays a 24-byte move each way every 20 ms and drains as
    // the game drains, while busy() holds and until every move has arrived
    // (at most ms). False when either side of the pair was dropped.
    bool PlayWhile(const std::function<bool()>& busy, int ms)
    {
        int sent = 0, hostGot = 0, playerGot = 0;
        bool dropped = false;
        QElapsedTimer clock;
        clock.start();
        qint64 nextMove = 0;
        const bool settled = QTest::qWaitFor(
            [&] {
                host.Drain();
                player.Drain();
                for (const auto& message : host.inbox) {
                    hostGot += message.from == player.id ? 1 : 0;
                    DPMSG_DESTROYPLAYERORGROUP gone;
                    dropped =
                        dropped || (DecodeNotice(message.bytes, gone) && gone.dpId == player.id);
                }
                for (const auto& message : player.inbox) {
                    playerGot += message.from == host.id ? 1 : 0;
                    dropped = dropped || message.Notice() == DPSYS_SESSIONLOST;
                }
                host.inbox.clear();
                player.inbox.clear();
                if (dropped)
                    return true;
                const bool flooding = busy();
                if (flooding && clock.elapsed() >= nextMove) {
                    const std::array<std::uint8_t, 24> move{'m', 'o', 'v', 'e'};
                    EXPECT_EQ(player.service->Send(player.id, DPID_ALLPLAYERS, 0, move.data(), 24),
                              DP_OK);
                    EXPECT_EQ(host.service->Send(host.id, DPID_ALLPLAYERS, 0, move.data(), 24),
                              DP_OK);
                    ++sent;
                    nextMove = clock.elapsed() + 20;
                }
                return !flooding && hostGot == sent && playerGot == sent;
            },
            ms);
        EXPECT_TRUE(settled) << "moves sent " << sent << ", the host had " << hostGot
                             << ", the player " << playerGot;
        EXPECT_GT(sent, 0);
        return !dropped;
    }
};

TEST_F(SessionHostilePeerTest, AFloodWithinTheLimitsNeverCostsTheHonestPairTheGame)
{
    const std::vector<Attack> attacks{
        {"300 data frames of 64 KiB to all in one write", 1,
         [](DPID own) { return Repeat(ToAll(wire::FrameType::Data, own, MaxMessageBytes), 300); }},
        {"2000 chat lines of 4 KiB to all", 1,
         [](DPID own) {
             return Repeat(ToAll(wire::FrameType::Chat, own, MaxChatTextBytes), 2000);
         }},
        {"four connections creating and destroying players", 4,
         [](DPID) {
             return HelloFrame() + Repeat(Frame(wire::FrameType::CreatePlayer,
                                                wire::EncodeCreatePlayer(0, "Churn")) +
                                              Frame(wire::FrameType::DestroyPlayer, {}),
                                          2400);
         },
         false},
        {"eleven fresh connections of 4900 frames each", 11,
         [](DPID own) { return Repeat(ToAll(wire::FrameType::Data, own, 24), 4900); }},
    };
    for (const auto& attack : attacks) {
        SCOPED_TRACE(attack.name);
        std::vector<std::unique_ptr<RawPeer>> attackers;
        for (int i = 0; i < attack.connections; ++i) {
            auto raw = std::make_unique<RawPeer>(Port());
            ASSERT_TRUE(raw->Connected());
            const DPID own = attack.asPlayer ? raw->JoinAsPlayer("Flood") : 0;
            ASSERT_TRUE(!attack.asPlayer || own != 0);
            attackers.push_back(std::move(raw));
            attackers.back()->Write(attack.burst(own));
        }
        // Played on while any attacker still has bytes to hand over, and for
        // a second at least.
        QElapsedTimer flood;
        flood.start();
        const bool stayed = PlayWhile(
            [&] {
                return flood.elapsed() < 1000 ||
                       (flood.elapsed() < 15000 &&
                        std::any_of(attackers.begin(), attackers.end(),
                                    [](const auto& raw) { return raw->Writing(); }));
            },
            30000);
        EXPECT_TRUE(stayed) << "the honest player was dropped";
        ASSERT_TRUE(stayed);
        attackers.clear();
        ExpectHonestPairStillTalk();
    }
}

TEST_F(SessionHostilePeerTest, AChatFloodToTheHostCountsAgainstTheSender)
{
    RawPeer flooder(Port());
    ASSERT_TRUE(flooder.Connected());
    const DPID own = flooder.JoinAsPlayer("Chatty");
    ASSERT_NE(own, 0u);
    const QByteArray line =
        Frame(wire::FrameType::Chat,
              wire::EncodeAddressed({own, host.id, wire::Bytes(MaxChatTextBytes, 'c')}));
    flooder.Write(Repeat(line, 2000));
    std::size_t chatBytes = 0, lines = 0;
    (void)QTest::qWaitFor(
        [&] {
            host.Drain();
            for (const auto& message : host.inbox)
                if (message.Notice() == DPSYS_CHAT) {
                    chatBytes += message.bytes.size();
                    ++lines;
                }
            host.inbox.clear();
            return !flooder.Open() || lines == 2000;
        },
        20000);
    EXPECT_FALSE(flooder.Open());
    // Far less than the 8 MB sent: the sender's allowance, not the host's
    // memory, set how much it could say.
    EXPECT_LT(chatBytes, 2u * 1024 * 1024);
    ExpectHonestPairStillTalk();
}

// Valid searches as fast as a socket sends them, for about a second; then an
// honest search must find the host again.
TEST(SessionDiscoveryFlood, SearchesAreAnsweredAgainOnceAFloodEnds)
{
    const auto config = LoopbackConfig({});
    Copy host = HostCopy(config, "Flooded", 4);
    const auto query = wire::EncodeQuery(ToWire(TestApplication), 7);
    const QByteArray bytes(reinterpret_cast<const char*>(query.data()),
                           static_cast<qsizetype>(query.size()));
    for (const int senders : {1, 250}) {
        SCOPED_TRACE(std::to_string(senders) + " sending addresses");
        // From another thread, as from another program: the host's event loop
        // runs meanwhile.
        std::atomic<bool> done = false;
        std::thread flooder([&] {
            std::vector<std::unique_ptr<QUdpSocket>> sockets;
            for (int i = 0; i < senders; ++i) {
                sockets.push_back(std::make_unique<QUdpSocket>());
                sockets.back()->bind(
                    QHostAddress(QHostAddress(QHostAddress::LocalHost).toIPv4Address() +
                                 static_cast<quint32>(i)),
                    0);
            }
            QElapsedTimer clock;
            clock.start();
            for (int sent = 0; sent < 500000 && clock.elapsed() < 1000; ++sent)
                sockets[static_cast<std::size_t>(sent) % sockets.size()]->writeDatagram(
                    bytes, QHostAddress::LocalHost, config.discoveryPort);
            done = true;
        });
        const bool flooded = QTest::qWaitFor([&] { return done.load(); }, 10000);
        flooder.join();
        ASSERT_TRUE(flooded);

        auto browser = MakeService(config);
        bool found = false;
        const bool answered = QTest::qWaitFor(
            [&] {
                DPSESSIONDESC2 filter;
                filter.guidApplication = TestApplication;
                browser->EnumSessions(
                    filter, 0,
                    [&](const DPSESSIONDESC2* desc, std::uint32_t) {
                        found = found || (desc && desc->sessionName == "Flooded");
                        return true;
                    },
                    DPENUMSESSIONS_ALL | DPENUMSESSIONS_ASYNC);
                return found;
            },
            5000);
        EXPECT_TRUE(answered);
    }
}

} // namespace
