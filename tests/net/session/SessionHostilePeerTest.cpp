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
        host.Drain();
        player.Drain();
        host.inbox.clear();
        player.inbox.clear();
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

const std::vector<Attack>& Attacks()
{
    static const std::vector<Attack> attacks{
        {"DataFramesOf64KiBToAllInOneWrite", 1,
         [](DPID own) { return Repeat(ToAll(wire::FrameType::Data, own, MaxMessageBytes), 300); }},
        {"ChatLinesOf4KiBToAll", 1,
         [](DPID own) {
             return Repeat(ToAll(wire::FrameType::Chat, own, MaxChatTextBytes), 2000);
         }},
        {"FourConnectionsCreatingAndDestroyingPlayers", 4,
         [](DPID) {
             return HelloFrame() + Repeat(Frame(wire::FrameType::CreatePlayer,
                                                wire::EncodeCreatePlayer(0, "Churn")) +
                                              Frame(wire::FrameType::DestroyPlayer, {}),
                                          2400);
         },
         false},
        {"ElevenConnectionsOf4900SmallFrames", 11,
         [](DPID own) { return Repeat(ToAll(wire::FrameType::Data, own, 24), 4900); }},
        // Each within its own allowance of bytes, together far beyond what
        // the honest player's queue at the host may hold.
        {"ElevenConnectionsOfAMebibyteEach", 11,
         [](DPID own) { return Repeat(ToAll(wire::FrameType::Data, own, MaxMessageBytes), 15); }},
    };
    return attacks;
}

class SessionFloodTest : public SessionHostilePeerTest, public ::testing::WithParamInterface<Attack>
{
};

TEST_P(SessionFloodTest, NeverCostsTheHonestPairTheGame)
{
    const Attack& attack = GetParam();
    std::vector<std::unique_ptr<RawPeer>> attackers;
    for (int i = 0; i < attack.connections; ++i) {
        auto raw = std::make_unique<RawPeer>(Port());
        ASSERT_TRUE(raw->Connected());
        const DPID own = attack.asPlayer ? raw->JoinAsPlayer("Flood") : 0;
        ASSERT_TRUE(!attack.asPlayer || own != 0);
        attackers.push_back(std::move(raw));
    }
    for (const auto& raw : attackers)
        raw->Write(attack.burst(raw->Id()));
    // Played on while any attacker still has bytes to hand over, and for a
    // second at least.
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
    ASSERT_TRUE(stayed) << "the honest player was dropped";
    attackers.clear();
    ExpectHonestPairStillTalk();
}

INSTANTIATE_TEST_SUITE_P(WithinTheLimits, SessionFloodTest, ::testing::ValuesIn(Attacks()),
                         [](const auto& info) { return info.param.name; });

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

// However many players a host relays, a joined copy takes it all in order:
// when its queue is full it stops reading, and never leaves on its own.
TEST(SessionJoinedCopyUnderLoad, TakesWhateverItsHostRelays)
{
    constexpr int Messages = 80000;
    QByteArray relayed;
    for (int i = 0; i < Messages; ++i) {
        wire::Bytes move(24, 0);
        for (int b = 0; b < 4; ++b)
            move[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(i >> (8 * b));
        relayed += Frame(wire::FrameType::Data,
                         wire::EncodeAddressed({FakeHost::HostPlayer, DPID_ALLPLAYERS, move}));
    }
    auto config = LoopbackConfig({});
    config.silenceTimeoutMs = 10000;
    FakeHost fake(relayed);
    Copy client;
    ASSERT_TRUE(fake.Join(client, config));
    // Nobody drains for a while: more than the queue may hold waits unread.
    (void)QTest::qWaitFor([] { return false; }, 500);
    int next = 0;
    bool inOrder = true, lost = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            client.Drain();
            for (const auto& message : client.inbox) {
                lost = lost || message.Notice() == DPSYS_SESSIONLOST;
                if (message.from != FakeHost::HostPlayer)
                    continue;
                int got = 0;
                for (int b = 0; b < 4; ++b)
                    got |= message.bytes[static_cast<std::size_t>(b)] << (8 * b);
                inOrder = inOrder && got == next;
                ++next;
            }
            client.inbox.clear();
            return lost || next == Messages;
        },
        30000));
    EXPECT_FALSE(lost);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(next, Messages);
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
            10000);
        EXPECT_TRUE(answered);
    }
}

} // namespace
