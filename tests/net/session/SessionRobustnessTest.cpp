// A host on the internet meets strangers: raw sockets send it what no copy of
// the program would, and afterwards an honest host and player still talk.
#include "HostilePeerSupport.h"

#include "net/session/WireIds.h"

#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

using SessionRobustnessTest = HonestPairTest;

// Each case gets a fresh raw connection and writes one byte sequence. The host must end that
// connection itself. Afterwards no player may have been created, and the fixture's honest pair
// must still exchange messages.
TEST_F(SessionRobustnessTest, MalformedOrForeignBytesCloseThatConnectionOnly)
{
    // A well-formed Data frame addressed from id 2. It is reused as the payload for the cases that
    // send a message too early, before the handshake or before any player exists.
    const QByteArray data = Frame(wire::FrameType::Data, wire::EncodeAddressed({2, 0, {1, 2, 3}}));
    // The name of each case is streamed into its assertions, so a failure inside the loop says
    // which case it was.
    const std::vector<std::pair<std::string, QByteArray>> cases{
        {"garbage", QByteArray("GET / HTTP/1.0\r\nHost: x\r\n\r\n")},
        {"length 2^32-1", QByteArray("\xff\xff\xff\xff\x01", 5)},
        {"length 0", QByteArray(4, '\0')},
        {"length just above the maximum",
         Frame(wire::FrameType::Data, wire::Bytes(wire::MaxFrameBytes, 0)).mid(0, 64)},
        {"wrong magic", HelloFrame(0xdeadbeef)},
        {"newer protocol", HelloFrame(wire::Magic, wire::ProtocolVersion + 1)},
        {"another application",
         HelloFrame(wire::Magic, wire::ProtocolVersion, QUuid::createUuid())},
        {"message before the handshake", data},
        {"unknown frame type", Frame(static_cast<wire::FrameType>(99), {})},
        {"hello with trailing bytes", HelloFrame() + QByteArray("\x02\x00\x00\x00\x01\x00", 6)},
        {"message before a player", HelloFrame() + data},
        {"second hello", HelloFrame() + HelloFrame()},
    };
    for (const auto& [name, bytes] : cases) {
        // The RawPeer is scoped to one iteration, so each case starts on its own connection and
        // none can disturb the next.
        RawPeer raw(Port());
        ASSERT_TRUE(raw.Connected()) << name;
        raw.Write(bytes);
        // A case passes only if the host ends the connection; the test itself never closes it.
        EXPECT_TRUE(raw.ClosedByHost()) << name;
    }
    // Drain pulls every queued message into the inbox, so the check below sees everything that
    // arrived during all the cases.
    host.Drain();
    // Every case is closed before a player can be made, so no creation notice may be in the inbox.
    EXPECT_TRUE(host.Notices(DPSYS_CREATEPLAYERORGROUP).empty());
    ExpectHonestPairStillTalk();
}

TEST_F(SessionRobustnessTest, AFrameCutOffOrAHandshakeNeverFinishedDoesNoHarm)
{
    {
        RawPeer cut(Port());
        ASSERT_TRUE(cut.Connected());
        cut.Write(QByteArray("\x64\x00\x00\x00\x14\x02\x00", 7)); // 100 bytes announced, 3 sent
        // The short wait lets the host read the partial frame before Abort resets the socket,
        // leaving the host holding an unfinished frame from a vanished peer.
        QTest::qWait(20);
        cut.Abort();
    }
    RawPeer silent(Port());
    ASSERT_TRUE(silent.Connected());
    // A peer that connects and says nothing must be closed by the handshake timeout. Four times
    // that timeout leaves room for a busy machine.
    EXPECT_TRUE(silent.ClosedByHost(config.handshakeTimeoutMs * 4));
    RawPeer halfHello(Port());
    ASSERT_TRUE(halfHello.Connected());
    // Only the first 10 bytes of a valid hello: a handshake begun but never finished, which must
    // end the same way as silence.
    halfHello.Write(HelloFrame().left(10));
    EXPECT_TRUE(halfHello.ClosedByHost(config.handshakeTimeoutMs * 4));
    ExpectHonestPairStillTalk();
}

TEST_F(SessionRobustnessTest, NobodySpeaksAsAnotherPlayerOrAsTheSystem)
{
    // The claimed senders are the honest player, the host, the system id and an id nobody holds.
    // Each liar first joins properly, so the host's reason to close can only be the forged sender.
    for (const DPID claimed : {player.id, host.id, DPID_SYSMSG, DPID(0xffffffff)}) {
        RawPeer liar(Port());
        ASSERT_TRUE(liar.Connected());
        const DPID own = liar.JoinAsPlayer("Liar");
        ASSERT_NE(own, 0u);
        // A data frame and a chat frame both carry the forged sender. The connection must be
        // closed after them.
        liar.Write(Frame(wire::FrameType::Data,
                         wire::EncodeAddressed({claimed, DPID_ALLPLAYERS, {9, 9, 9}})));
        liar.Write(Frame(wire::FrameType::Chat,
                         wire::EncodeAddressed({claimed, DPID_ALLPLAYERS, {'h', 'i'}})));
        EXPECT_TRUE(liar.ClosedByHost()) << claimed;
    }
    // What the host heard: the liars came and went, none of their words.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        host.Drain();
        // Four destroy notices, one per liar, show that each joined and was removed. The repeated
        // Drain lets notices still in flight be counted.
        return host.Notices(DPSYS_DESTROYPLAYERORGROUP).size() == 4;
    }));
    // Every message left must be either a system notice or from the honest player. None may be a
    // chat notice or carry the liars' payload 9, 9, 9.
    for (const auto& message : host.inbox) {
        // The conditional compares a system message with DPID_SYSMSG and every other message with
        // the honest player's id.
        EXPECT_EQ(message.from, message.from == DPID_SYSMSG ? DPID_SYSMSG : player.id);
        EXPECT_NE(message.Notice(), DPSYS_CHAT);
        EXPECT_NE(message.bytes, (std::vector<std::uint8_t>{9, 9, 9}));
    }
    ExpectHonestPairStillTalk();
}

TEST_F(SessionRobustnessTest, AFlooderIsDroppedWhileTheHonestPlayKeepGoing)
{
    RawPeer flooder(Port());
    ASSERT_TRUE(flooder.Connected());
    const DPID own = flooder.JoinAsPlayer("Flood");
    ASSERT_NE(own, 0u);
    // Small frames to everybody, far faster than any game sends; bounded.
    const QByteArray one =
        Frame(wire::FrameType::Data, wire::EncodeAddressed({own, DPID_ALLPLAYERS, {7}}));
    // A thousand identical frames joined into one buffer, so each write pushes a thousand messages
    // at once.
    QByteArray burst;
    for (int i = 0; i < 1000; ++i)
        burst += one;
    bool closed = false;
    // At most 50 rounds, each followed by a 20 ms check for closure. The loop stops once the host
    // drops the flooder and stays bounded if it never does.
    for (int round = 0; round < 50 && !closed; ++round) {
        flooder.Write(burst);
        closed = flooder.ClosedByHost(20);
    }
    // The close may come only after the last round, hence the final check with the default wait.
    EXPECT_TRUE(closed || flooder.ClosedByHost());
    // The flooder's removal must reach the host as a destroy notice.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        host.Drain();
        return !host.Notices(DPSYS_DESTROYPLAYERORGROUP).empty();
    }));
    ExpectHonestPairStillTalk();
}

TEST_F(SessionRobustnessTest, ManyHalfOpenConnectionsDoNotStopANewJoin)
{
    // 200 connections that never send a byte, held open until the test ends.
    std::vector<std::unique_ptr<RawPeer>> crowd;
    for (int i = 0; i < 200; ++i)
        crowd.push_back(std::make_unique<RawPeer>(Port()));
    // Waits until every connection reports connected, so the latecomer's join really has to
    // compete with all of them.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return std::all_of(crowd.begin(), crowd.end(), [](auto& r) { return r->Connected(); });
    }));
    Copy latecomer;
    EXPECT_EQ(JoinCopy(latecomer, config, *host.service, "Latecomer"), DP_OK);
    ExpectHonestPairStillTalk();
}

TEST_F(SessionRobustnessTest, APlayerThatFallsSilentIsGone)
{
    RawPeer mute(Port());
    ASSERT_TRUE(mute.Connected());
    const DPID own = mute.JoinAsPlayer("Mute");
    ASSERT_NE(own, 0u);
    // It never answers a keep-alive; the host gives up after the silence limit.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            host.Drain();
            return !host.Notices(DPSYS_DESTROYPLAYERORGROUP).empty();
        },
        config.silenceTimeoutMs * 4));
    DPMSG_DESTROYPLAYERORGROUP gone;
    // The first destroy notice must name the mute peer's own id.
    ASSERT_TRUE(DecodeNotice(host.Notices(DPSYS_DESTROYPLAYERORGROUP).front().bytes, gone));
    EXPECT_EQ(gone.dpId, own);
    EXPECT_TRUE(mute.ClosedByHost());
    ExpectHonestPairStillTalk();
}

TEST_F(SessionRobustnessTest, SearchesAreAnsweredAtAMeasuredRateAndNeverLarger)
{
    QUdpSocket asker;
    ASSERT_TRUE(asker.bind(QHostAddress::LocalHost, 0));
    const auto query = wire::EncodeQuery(ToWire(TestApplication), 42);
    // The encoded query is copied byte for byte into a QByteArray for QUdpSocket.
    const auto queryBytes = QByteArray(reinterpret_cast<const char*>(query.data()),
                                       static_cast<qsizetype>(query.size()));
    // 200 identical queries sent to the discovery port without waiting for any answer.
    for (int i = 0; i < 200; ++i)
        asker.writeDatagram(queryBytes, QHostAddress::LocalHost, config.discoveryPort);
    asker.writeDatagram(queryBytes.left(40), QHostAddress::LocalHost,
                        config.discoveryPort); // unpadded
    int answers = 0;
    (void)QTest::qWaitFor(
        [&] {
            // Each answer may be no larger than the query that prompted it.
            while (asker.hasPendingDatagrams()) {
                const auto answer = asker.receiveDatagram();
                EXPECT_LE(answer.data().size(), queryBytes.size());
                ++answers;
            }
            // Returning false makes qWaitFor run the whole 300 ms and collect every answer in that
            // window; its result is discarded with the void cast.
            return false;
        },
        300);
    // 201 queries must yield between 1 and 10 answers, so the host answers at a limited rate and
    // not once per query.
    EXPECT_GE(answers, 1);
    EXPECT_LE(answers, 10);
    ExpectHonestPairStillTalk();
}

// The other way round: a joining copy meets a host that misbehaves. It loses
// the session, with the notice, and nothing worse.
TEST(SessionClientRobustness, AHostThatFallsSilentOrSpeaksNonsenseIsLost)
{
    // With no search ports given, searches go only to the config's own discovery port.
    const SessionConfig config = LoopbackConfig({});
    const auto frame = [](wire::FrameType type, const wire::Bytes& body) {
        return Frame(type, body);
    };
    // Each case is what the fake host sends after accepting the join; for "silence" that is
    // nothing at all.
    const std::vector<std::pair<std::string, QByteArray>> cases{
        {"silence", {}},
        {"garbage", QByteArray("\xff\xff\xff\xff", 4)},
        {"an arrival with id 0",
         frame(wire::FrameType::PlayerAdded, wire::EncodePlayer({0, 0, "Ghost"}))},
        {"a message for someone else",
         frame(wire::FrameType::Data, wire::EncodeAddressed({1, 999, {1}}))},
        {"a handshake from the host", HelloFrame()},
    };
    for (const auto& [name, after] : cases) {
        // A new fake host and client per case, with the fake host given that case's bytes.
        FakeHost fake(after);
        Copy client;
        ASSERT_TRUE(fake.Join(client, config)) << name;
        // The client must report a lost session within four silence timeouts, whether the host
        // went quiet or sent something invalid.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                client.Drain();
                return !client.Notices(DPSYS_SESSIONLOST).empty();
            },
            config.silenceTimeoutMs * 4))
            << name;
        // Exactly one destroy notice and no creation notice: even the arrival with id 0 must not
        // show up as a new player.
        EXPECT_EQ(client.Notices(DPSYS_DESTROYPLAYERORGROUP).size(), 1u) << name;
        EXPECT_TRUE(client.Notices(DPSYS_CREATEPLAYERORGROUP).empty()) << name;
    }
}

} // namespace
