// Several service objects in one process, talking over loopback.
#include "SessionTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Fixture with a fresh loopback configuration per test. Every copy in a test is built from that
// one config.
class SessionServiceTest : public ::testing::Test
{
protected:
    SessionConfig config = LoopbackConfig({});

    // Returns the copy by value. A failed join is recorded as a test failure, but the copy is
    // still returned, its id possibly still 0.
    Copy Join(const Copy& host, const std::string& name, std::uint32_t flags = 0)
    {
        Copy copy;
        EXPECT_EQ(JoinCopy(copy, config, *host.service, name, flags), DP_OK);
        return copy;
    }

    // After two joins: waits until the host has heard of both players and the
    // first of the second, then empties their inboxes for what follows.
    static bool BothArrivalsHeard(Copy& host, Copy& first)
    {
        // The host needs two arrival notices and the first joiner only one, the second joiner's.
        // Clearing the inboxes leaves the following checks free of these arrivals.
        if (!host.WaitFor(2) || !first.WaitFor(1))
            return false;
        host.inbox.clear();
        first.inbox.clear();
        return true;
    }

    // ASSERT_EQ in a void helper returns only from the helper. The calling test goes on after a
    // failed send.
    static void Send(Copy& from, DPID to, const std::string& text)
    {
        ASSERT_EQ(from.service->Send(from.id, to, 0, text.data(),
                                     static_cast<std::uint32_t>(text.size())),
                  DP_OK);
    }
};

// Decodes a creation notice. A decode failure counts as a test failure, and the notice is still
// returned as decoding left it.
DPMSG_CREATEPLAYERORGROUP Created(const Received& message)
{
    DPMSG_CREATEPLAYERORGROUP notice;
    EXPECT_TRUE(DecodeNotice(message.bytes, notice));
    return notice;
}

// Same as Created, for a destroy notice.
DPMSG_DESTROYPLAYERORGROUP Destroyed(const Received& message)
{
    DPMSG_DESTROYPLAYERORGROUP notice;
    EXPECT_TRUE(DecodeNotice(message.bytes, notice));
    return notice;
}

TEST_F(SessionServiceTest, ArrivalsAreAnnouncedToThoseAlreadyThere)
{
    auto host = HostCopy(config, "Friday game", 4);
    auto player = Join(host, "Alice");
    auto spectator = Join(host, "Bob", DPPLAYER_SPECTATOR);
    // The host hears both joins and Alice hears only Bob's. The host's inbox holds them in join
    // order, as checked below.
    ASSERT_TRUE(host.WaitFor(2));
    ASSERT_TRUE(player.WaitFor(1));

    // Putting the three ids into a set proves they are all distinct and none is 0.
    const std::set<DPID> ids{host.id, player.id, spectator.id};
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids.count(0), 0u);

    const auto first = Created(host.inbox[0]);
    EXPECT_EQ(first.dpId, player.id);
    EXPECT_EQ(first.dwFlags, 0u);
    EXPECT_EQ(first.shortName, "Alice");
    const auto second = Created(host.inbox[1]);
    EXPECT_EQ(second.dpId, spectator.id);
    EXPECT_EQ(second.dwFlags, DPPLAYER_SPECTATOR);
    EXPECT_EQ(second.shortName, "Bob");
    ASSERT_EQ(player.inbox.size(), 1u);
    EXPECT_EQ(Created(player.inbox[0]).dpId, spectator.id);

    // The newcomer hears of nobody, but knows everybody's flags.
    QTest::qWait(50);
    // After 50 ms the newcomer must still have no notices: nobody already present is announced to
    // it.
    spectator.Drain();
    EXPECT_TRUE(spectator.inbox.empty());
    std::uint32_t flags = 0;
    ASSERT_EQ(spectator.service->GetPlayerFlags(host.id, flags), DP_OK);
    // The newcomer has no notices, yet it knows the host's flags are exactly server player.
    EXPECT_EQ(flags, DPPLAYER_SERVERPLAYER);
    ASSERT_EQ(host.service->GetPlayerFlags(spectator.id, flags), DP_OK);
    EXPECT_EQ(flags, DPPLAYER_SPECTATOR);
    ASSERT_EQ(player.service->GetPlayerFlags(player.id, flags), DP_OK);
    // Only the local bit is checked, because the own player may carry other bits as well.
    EXPECT_EQ(flags & DPPLAYER_LOCAL, DPPLAYER_LOCAL);
    // 12345 is an id no player holds.
    EXPECT_EQ(player.service->GetPlayerFlags(12345, flags), DPERR_INVALIDPLAYER);
}

TEST_F(SessionServiceTest, MessagesGoToOneOrToAllOthersInOrderByteForByte)
{
    auto host = HostCopy(config, "Routing", 4);
    auto a = Join(host, "A");
    auto b = Join(host, "B");
    ASSERT_TRUE(BothArrivalsHeard(host, a));

    // One sender, the target it sends to, and the copies that must receive the messages.
    struct Case
    {
        Copy* from;
        DPID to;
        std::vector<Copy*> receivers;
    };
    const std::vector<Case> cases{
        {&host, DPID_ALLPLAYERS, {&a, &b}},
        {&a, DPID_ALLPLAYERS, {&host, &b}},
        {&a, b.id, {&b}},
        {&b, host.id, {&host}},
        {&host, a.id, {&a}},
    };
    for (const auto& c : cases) {
        // Sizes from empty to large, with every byte value, in one burst.
        std::vector<std::vector<std::uint8_t>> sent;
        // Six messages sent back to back, from 0 bytes up to 65536. Byte i of message k is i*7+k,
        // truncated to 8 bits, so the messages differ and the longer ones cover every byte value;
        // for example byte 2 of message 3 is 17.
        for (std::size_t size : {0u, 1u, 24u, 255u, 4096u, 65536u}) {
            std::vector<std::uint8_t> bytes(size);
            for (std::size_t i = 0; i < size; ++i)
                bytes[i] = static_cast<std::uint8_t>(i * 7 + sent.size());
            ASSERT_EQ(c.from->service->Send(c.from->id, c.to, 0, bytes.data(),
                                            static_cast<std::uint32_t>(size)),
                      DP_OK);
            sent.push_back(std::move(bytes));
        }
        for (Copy* receiver : c.receivers) {
            // Each receiver must get all six, in sending order and byte for byte.
            ASSERT_TRUE(receiver->WaitFor(sent.size())) << "to " << c.to;
            ASSERT_EQ(receiver->inbox.size(), sent.size());
            for (std::size_t i = 0; i < sent.size(); ++i) {
                EXPECT_EQ(receiver->inbox[i].from, c.from->id);
                // The target recorded must be the receiver's own id, even when the message was
                // sent to DPID_ALLPLAYERS.
                EXPECT_EQ(receiver->inbox[i].to, receiver->id);
                EXPECT_EQ(receiver->inbox[i].bytes, sent[i]);
            }
        }
        // After 30 ms every copy is drained again. Receivers must hold no extra copies and
        // everyone else nothing, not even the sender. Clearing the inboxes readies them for the
        // next case.
        QTest::qWait(30);
        for (Copy* copy : {&host, &a, &b}) {
            copy->Drain();
            const bool receives =
                std::find(c.receivers.begin(), c.receivers.end(), copy) != c.receivers.end();
            EXPECT_EQ(copy->inbox.size(), receives ? sent.size() : 0u);
            copy->inbox.clear();
        }
    }
}

TEST_F(SessionServiceTest, SendRefusesWhatCannotBeSent)
{
    auto host = HostCopy(config, "Refusals", 4);
    auto a = Join(host, "A");
    const char byte = 'x';
    std::vector<char> big(MaxMessageBytes + 1);
    // A cannot send as the host's player, because the sender must be a player this copy created.
    EXPECT_EQ(a.service->Send(host.id, 0, 0, &byte, 1), DPERR_INVALIDPLAYER); // not the own player
    // 0 is no player, so it is refused as a sender.
    EXPECT_EQ(a.service->Send(0, 0, 0, &byte, 1), DPERR_INVALIDPLAYER);
    // Nobody holds 9999, so it is refused as a target.
    EXPECT_EQ(a.service->Send(a.id, 9999, 0, &byte, 1), DPERR_INVALIDPLAYER);
    // One byte over MaxMessageBytes is refused before anything is sent.
    EXPECT_EQ(a.service->Send(a.id, 0, 0, big.data(), static_cast<std::uint32_t>(big.size())),
              DPERR_SENDTOOBIG);
    // The host, too, cannot send as a joined copy's player.
    EXPECT_EQ(host.service->Send(a.id, 0, 0, &byte, 1), DPERR_INVALIDPLAYER);
    // A service never given a connection reports no connection.
    CSessionService unbound(config);
    EXPECT_EQ(unbound.Send(1, 0, 0, &byte, 1), DPERR_NOCONNECTION);
}

TEST_F(SessionServiceTest, ReceiveReportsEmptyQueueAndTheSizeItNeeds)
{
    auto host = HostCopy(config, "Receive", 4);
    auto a = Join(host, "A");
    ASSERT_TRUE(host.WaitFor(1));
    DPID from = 0, to = 0;
    std::uint32_t size = 0;
    std::array<std::uint8_t, 8> small{};
    // size goes both ways: the buffer's capacity in, the message's size out.
    size = small.size();
    // Nothing has been sent yet, so the queue is empty.
    EXPECT_EQ(host.service->Receive(from, to, DPRECEIVE_ALL, small.data(), size), DPERR_NOMESSAGES);

    Send(a, host.id, "twenty-four bytes long!!");
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // size is reset on each try because a Receive into the 8-byte buffer overwrites it. The
        // loop ends at the first result other than no messages; here that is buffer too small,
        // which leaves the message queued.
        size = small.size();
        return host.service->Receive(from, to, DPRECEIVE_ALL, small.data(), size) !=
               DPERR_NOMESSAGES;
    }));
    // 24 is the size the message needs, reported in place of the 8 offered.
    EXPECT_EQ(size, 24u);
    size = 0;
    // A null buffer of size 0 gives the same answer and still leaves the message in the queue.
    EXPECT_EQ(host.service->Receive(from, to, DPRECEIVE_ALL, nullptr, size), DPERR_BUFFERTOOSMALL);
    EXPECT_EQ(size, 24u);
    std::vector<std::uint8_t> buffer(size);
    ASSERT_EQ(host.service->Receive(from, to, DPRECEIVE_ALL, buffer.data(), size), DP_OK);
    EXPECT_EQ(from, a.id);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "twenty-four bytes long!!");
    // Once the message has been taken, the queue is empty again.
    EXPECT_EQ(host.service->Receive(from, to, DPRECEIVE_ALL, buffer.data(), size),
              DPERR_NOMESSAGES);
}

TEST_F(SessionServiceTest, AJoinBeyondTheMostPlayersIsRefused)
{
    auto host = HostCopy(config, "Two only", 2);
    auto a = Join(host, "A");
    Copy late;
    // With at most two players, the host's player and A fill the session.
    EXPECT_EQ(JoinCopy(late, config, *host.service, "Late"), DPERR_NONEWPLAYERS);
    // The place frees up when a player leaves, and ids are never handed out twice.
    a.service->Close();
    // The host's two notices are A's arrival and then A's departure after Close.
    ASSERT_TRUE(host.WaitFor(2));
    Copy next;
    ASSERT_EQ(JoinCopy(next, config, *host.service, "Next"), DP_OK);
    // The new player gets an id above A's, never A's freed one.
    EXPECT_GT(next.id, a.id);
}

TEST_F(SessionServiceTest, TheHostAloneWritesTheDescriptionAndJoinedCopiesSeeIt)
{
    auto host = HostCopy(config, "Words", 4);
    auto a = Join(host, "A");
    DPSESSIONDESC2 desc;
    ASSERT_EQ(host.service->GetSessionDesc(desc), DP_OK);
    // The count includes both the host's own player and A.
    EXPECT_EQ(desc.dwCurrentPlayers, 2u);
    desc.dwUser1 = 2;
    desc.dwUser2 = 1;
    ASSERT_EQ(host.service->SetSessionDesc(desc, 0), DP_OK);
    // A joined copy may read the description but not write it.
    EXPECT_EQ(a.service->SetSessionDesc(desc, 0), DPERR_ACCESSDENIED);
    // The host's change reaches the joined copy over the network, so the check is polled.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        DPSESSIONDESC2 seen;
        return a.service->GetSessionDesc(seen) == DP_OK && seen.dwUser1 == 2 && seen.dwUser2 == 1;
    }));
}

TEST_F(SessionServiceTest, ChatReachesEveryOtherPlayerAsANotice)
{
    auto host = HostCopy(config, "Chat", 4);
    auto a = Join(host, "A");
    auto b = Join(host, "B");
    ASSERT_TRUE(BothArrivalsHeard(host, a));
    // The line includes a two-byte UTF-8 character, so the text is checked byte for byte.
    const std::string line = "A: hello \xc3\xa9 there";
    ASSERT_EQ(a.service->SendChatMessage(a.id, DPID_ALLPLAYERS, 0, line), DP_OK);
    for (Copy* receiver : {&host, &b}) {
        ASSERT_TRUE(receiver->WaitFor(1));
        DPMSG_CHAT chat;
        // Chat arrives as a system message; the real speaker is carried in idFromPlayer.
        ASSERT_EQ(receiver->inbox[0].from, DPID_SYSMSG);
        ASSERT_TRUE(DecodeNotice(receiver->inbox[0].bytes, chat));
        EXPECT_EQ(chat.text, line);
        EXPECT_EQ(chat.idFromPlayer, a.id);
    }
    ASSERT_EQ(host.service->SendChatMessage(host.id, b.id, 0, "just you"), DP_OK);
    // B's second message is the private line. After 30 ms A must have nothing: a message to one
    // player reaches only that player.
    ASSERT_TRUE(b.WaitFor(2));
    QTest::qWait(30);
    a.Drain();
    EXPECT_TRUE(a.inbox.empty());
}

TEST_F(SessionServiceTest, APlayerWhoLeavesIsAnnouncedWithItsName)
{
    auto host = HostCopy(config, "Leaving", 4);
    auto a = Join(host, "Alice");
    auto b = Join(host, "Bob");
    ASSERT_TRUE(BothArrivalsHeard(host, a));
    const DPID bob = b.id;
    // Destroying the service skips Close entirely; the others learn of it only because the
    // connection closes.
    b.service.reset(); // gone without a word: the connection closes
    for (Copy* remaining : {&host, &a}) {
        ASSERT_TRUE(remaining->WaitFor(1));
        ASSERT_EQ(remaining->inbox[0].Notice(), DPSYS_DESTROYPLAYERORGROUP);
        const auto gone = Destroyed(remaining->inbox[0]);
        EXPECT_EQ(gone.dpId, bob);
        EXPECT_EQ(gone.shortName, "Bob");
    }
    DPSESSIONDESC2 desc;
    ASSERT_EQ(host.service->GetSessionDesc(desc), DP_OK);
    // The count drops from three back to two, the host and Alice.
    EXPECT_EQ(desc.dwCurrentPlayers, 2u);
}

TEST_F(SessionServiceTest, WhenTheHostGoesTheOthersLoseItsPlayerThenTheSession)
{
    // An orderly Close and an abrupt destruction must both give the same two notices, in the same
    // order.
    for (const bool orderly : {true, false}) {
        auto host = HostCopy(config, "Host goes", 4);
        auto a = Join(host, "A");
        const DPID hostId = host.id;
        if (orderly)
            host.service->Close();
        else
            host.service.reset();
        ASSERT_TRUE(a.WaitFor(2)) << orderly;
        ASSERT_EQ(a.inbox.size(), 2u);
        EXPECT_EQ(a.inbox[0].Notice(), DPSYS_DESTROYPLAYERORGROUP);
        EXPECT_EQ(Destroyed(a.inbox[0]).dpId, hostId);
        // "Host" is the player name HostCopy uses by default.
        EXPECT_EQ(Destroyed(a.inbox[0]).shortName, "Host");
        EXPECT_EQ(a.inbox[1].Notice(), DPSYS_SESSIONLOST);
        EXPECT_EQ(a.inbox[1].bytes.size(), SessionLostNoticeSize);
        const char byte = 1;
        // Once the session is lost, sending reports the lost connection.
        EXPECT_EQ(a.service->Send(a.id, 0, 0, &byte, 1), DPERR_CONNECTIONLOST);
    }
}

TEST_F(SessionServiceTest, LongNamesAreCutAtACharacterBoundary)
{
    // A 300-byte session name, which the joined copy must see cut to MaxSessionNameBytes.
    auto host = HostCopy(config, std::string(300, 's'), 4);
    const std::string name =
        std::string(30, 'n') + "\xc3\xa9"; // 32 bytes, the last character two bytes
    auto a = Join(host, name);
    ASSERT_TRUE(host.WaitFor(1));
    // The 32-byte name is cut to 30: the two-byte character is dropped whole, never left half
    // written.
    EXPECT_EQ(Created(host.inbox[0]).shortName, std::string(30, 'n'));
    std::string seen;
    ASSERT_EQ(host.service->GetPlayerName(a.id, seen), DP_OK);
    EXPECT_EQ(seen, std::string(30, 'n'));
    DPSESSIONDESC2 desc;
    ASSERT_EQ(a.service->GetSessionDesc(desc), DP_OK);
    EXPECT_EQ(desc.sessionName.size(), MaxSessionNameBytes);
}

TEST_F(SessionServiceTest, TwoHostsOnOneHostingPortCannotBothListen)
{
    auto first = HostCopy(config, "First", 2);
    SessionConfig same = config;
    // The second service is given the port the first host already listens on.
    same.hostPort = first.service->HostPort();
    auto clash = MakeService(same);
    DPSESSIONDESC2 desc;
    desc.guidApplication = TestApplication;
    EXPECT_EQ(clash->Open(desc, DPOPEN_CREATE), DPERR_CANNOTCREATESERVER);
    // What the host tells its friends: every address of the machine, loopback last.
    const auto addresses = first.service->HostAddresses();
    // The host's own loopback address must be among those it lists.
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), LoopbackAddress(*first.service)),
              addresses.end());
    ASSERT_FALSE(addresses.empty());
    // The last entry must be an IPv4 or IPv6 loopback address.
    EXPECT_TRUE(addresses.back().starts_with("127.") || addresses.back().starts_with("[::1]"));
}

TEST_F(SessionServiceTest, JoiningNothingFailsCleanly)
{
    auto service = MakeService(config);
    DPSESSIONDESC2 desc;
    desc.guidApplication = TestApplication;
    desc.guidInstance = QUuid::createUuid();
    // The instance is made up and no host address is given.
    EXPECT_EQ(service->Open(desc, DPOPEN_JOIN), DPERR_NOSESSIONS); // never enumerated
    desc.hostAddress = "127.0.0.1:1";
    // An address where the test expects no connection to succeed.
    EXPECT_EQ(service->Open(desc, DPOPEN_JOIN), DPERR_NOCONNECTION);
    auto host = HostCopy(config, "Other instance", 4);
    desc.hostAddress = LoopbackAddress(*host.service);
    // Here the host is reached with the right application, but with an instance it does not run.
    EXPECT_EQ(service->Open(desc, DPOPEN_JOIN), DPERR_NOSESSIONS);
    desc.guidApplication = QUuid::createUuid(); // another application: the host hangs up
    // Another application, with an empty instance id.
    desc.guidInstance = QUuid();
    EXPECT_EQ(service->Open(desc, DPOPEN_JOIN), DPERR_NOCONNECTION);
    CSessionService unbound(config);
    // Open is refused before any connection has been initialized.
    EXPECT_EQ(unbound.Open(desc, DPOPEN_CREATE), DPERR_UNINITIALIZED);
}

} // namespace
