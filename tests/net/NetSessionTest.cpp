/*
 * Tests whole network sessions between copies of the game in one process: hosting and joining,
 * full games with clocks, spectators, departures, names taken whatever their case, windows too
 * busy to read, and connects handed over by a lobby. Each copy goes through the NetSessionTest
 * fixture, and Settle or Drain moves messages along. HostilePeer and NewerHost talk to the session
 * service directly and send bytes the game would never send, or a version block asking for a newer
 * protocol. Their reading runs as rawPeers callbacks that Settle calls on every pass, and the
 * tests that add such callbacks clear them at their end.
 */
#include "NetSessionFixture.h"

#include "net/ApplicationGuid.h"
#include "net/session/SessionNotices.h"
#include "net/session/SessionService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>

namespace {

TEST_F(NetSessionTest, PlayersMeetAndPlayAWholeGameWithClocks)
{
    Copy& host = Host();
    Copy& player = Player();
    // Names and participant lists arrive in messages, so the checks below would race without
    // waiting for both lists to reach two entries.
    ASSERT_TRUE(Settle([&] {
        return player.session.OpponentName == "Player1" &&
               host.session.Participants().size() == 2 && player.session.Participants().size() == 2;
    }));
    EXPECT_EQ(host.session.OpponentName, "Player2");
    EXPECT_EQ(host.window.newGameEvents, (std::vector<std::string>{"arrived Player2 0"}));
    EXPECT_EQ(player.window.newGameEvents,
              (std::vector<std::string>{"hello Player1", "ready Player1 0"}));
    EXPECT_EQ(player.session.Participants()[0].name, "Player1");
    EXPECT_EQ(player.session.Participants()[1].name, "Player2");
    // One beep, for the single arrival.
    EXPECT_EQ(host.window.beeps, 1);
    EXPECT_EQ(host.session.ParticipantCount(), 2u);

    // The ready flag the player sends reaches the host as the same event with 1 in place of the
    // earlier 0.
    player.session.SendReady(true);
    ASSERT_TRUE(Settle([&] { return host.window.newGameEvents.back() == "ready Player2 1"; }));

    StartGame(host, player);
    int moves = 0;
    // MoveOnce runs first, so the loop ends when the side to move has no legal move or after 64
    // moves. The clock text cycles through "00:10" to "00:59", because moves % 50 runs from 0 to
    // 49; move 55, for example, sends "00:15".
    while (MoveOnce(host, player, "00:" + std::to_string(10 + moves % 50)) && moves < 64) {
        ++moves;
        ASSERT_TRUE(Settle([&] { return player.window.board == host.window.board; }))
            << "after move " << moves;
    }
    EXPECT_GE(moves, 20);
    // The game ran on until the side to move had no legal move left.
    EXPECT_EQ(ListMovesReadingOrder(host.window.board).count, 0);
    // Each side's clock follows the other's moves.
    EXPECT_FALSE(host.window.clocks[1].empty());
    EXPECT_FALSE(player.window.clocks[0].empty());
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(NetSessionTest, SpectatorJoinsInTheMiddleAndFollowsEveryMove)
{
    Copy& host = Host();
    Copy& player = Player();
    StartGame(host, player);
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(MoveOnce(host, player, ""));
        ASSERT_TRUE(Settle([&] { return player.window.board == host.window.board; }));
    }

    // The watch question only appears because a game is running, and Join shows it at once, so its
    // answer must be queued before joining.
    boxes.QueueAnswer(IDYES);
    Copy& spectator = NewCopy();
    ASSERT_EQ(Join(spectator, "Watcher"), DP_OK);
    EXPECT_TRUE(spectator.session.IsSpectator());
    ASSERT_EQ(boxes.Texts(),
              (std::vector<std::string>{
                  "A game is currently being played on this server.\r\nDo you want to join as a "
                  "spectator?"}));
    // The spectator window passes through three status steps while the host sends it the setup and
    // the board.
    ASSERT_TRUE(Settle([&] { return spectator.window.spectatorStatus.size() >= 3; }));
    EXPECT_EQ(spectator.window.spectatorStatus,
              (std::vector<std::string>{"Waiting for gameboard...", "Ready!", "done"}));
    EXPECT_EQ(spectator.window.board, host.window.board);
    // The spectator takes the host's view of the game: the host's name is its local name and the
    // player's name is its opponent.
    EXPECT_EQ(spectator.session.LocalPlayerName, "Player1");
    EXPECT_EQ(spectator.session.OpponentName, "Player2");
    EXPECT_EQ(spectator.window.colour, host.window.colour);

    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(MoveOnce(host, player, "01:0" + std::to_string(i)));
        ASSERT_TRUE(Settle([&] {
            return player.window.board == host.window.board &&
                   spectator.window.board == host.window.board;
        }));
    }
    EXPECT_FALSE(spectator.window.clocks[0].empty());
    EXPECT_FALSE(spectator.window.clocks[1].empty());

    // Chat reaches everyone, whoever speaks.
    spectator.session.SendChatText("Watcher: nice move");
    ASSERT_TRUE(Settle([&] { return !host.window.chat.empty() && !player.window.chat.empty(); }));
    EXPECT_EQ(player.window.chat, (std::vector<std::string>{"Watcher: nice move"}));

    // A spectator leaving changes nothing.
    const GameBoard before = host.window.board;
    // Drain gives any late departure notice time to arrive before the checks that the game was
    // left alone.
    spectator.session.Disconnect();
    ASSERT_TRUE(Settle([&] { return host.session.Participants().size() == 2; }));
    Drain();
    EXPECT_EQ(host.window.gamesLeft, 0);
    EXPECT_EQ(player.window.gamesLeft, 0);
    EXPECT_EQ(host.window.board, before);
    EXPECT_TRUE(player.session.IsConnected());
}

TEST_F(NetSessionTest, TakenNameOfAWatcherLeavesTheGameAlone)
{
    Copy& host = Host();
    Copy& player = Player();
    StartGame(host, player);
    ASSERT_TRUE(MoveOnce(host, player, ""));
    ASSERT_TRUE(Settle([&] { return player.window.board == host.window.board; }));
    boxes.Clear();

    // A game is running, so the watch question comes first; the rejection is the last box, which
    // is why back() is checked.
    boxes.QueueAnswer(IDYES);
    Copy& second = NewCopy();
    // "PLAYER2" differs from the seated player's name only in letter case.
    ASSERT_EQ(Join(second, "PLAYER2"), DP_OK);
    ASSERT_TRUE(Settle([&] { return !second.session.IsConnected(); }));
    EXPECT_EQ(boxes.Texts().back(), NameRejectedText);

    // The turned-away copy leaving does not end the game between the others.
    ASSERT_TRUE(Settle([&] { return host.session.Participants().size() == 2; }));
    Drain();
    EXPECT_EQ(host.window.gamesLeft, 0);
    EXPECT_EQ(player.window.gamesLeft, 0);
    ASSERT_TRUE(MoveOnce(host, player, ""));
    ASSERT_TRUE(Settle([&] { return player.window.board == host.window.board; }));
}

TEST_F(NetSessionTest, DeparturesOfTheOpponentAndOfTheHost)
{
    Copy& host = Host();
    Copy& player = Player();
    StartGame(host, player);
    // The player leaving ends the host's game: gamesLeft counts it, the new-game window gets a
    // reset, and the seat empties without any box on the host.
    player.session.Disconnect();
    ASSERT_TRUE(Settle([&] { return host.window.gamesLeft == 1; }));
    EXPECT_EQ(host.window.newGameEvents.back(), "reset");
    EXPECT_EQ(host.session.OpponentName, "");
    EXPECT_EQ(host.session.Participants().size(), 1u);
    EXPECT_TRUE(boxes.Texts().empty());

    // Another player takes the empty seat, and then the host goes.
    Copy& next = Player("Player3");
    ASSERT_TRUE(Settle([&] { return next.session.OpponentName == "Player1"; }));
    EXPECT_EQ(host.session.OpponentName, "Player3");
    host.session.Disconnect();
    ASSERT_TRUE(Settle([&] { return !next.session.IsConnected(); }));
    // The text is matched exactly as the session builds it.
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"Player1 left the  game."}));
    EXPECT_EQ(next.window.gamesLeft, 1);
}

TEST_F(NetSessionTest, MessagesWaitWhileTheWindowIsBusy)
{
    Copy& host = Host();
    Copy& player = Player();
    StartGame(host, player);
    // With ready false the window takes no messages, so the move waits in the queue. Drain shows
    // it has not been applied, and setting ready back lets it through, which shows it was held
    // rather than dropped.
    player.window.ready = false;
    ASSERT_TRUE(MoveOnce(host, player, ""));
    Drain();
    EXPECT_NE(player.window.board, host.window.board);
    player.window.ready = true;
    ASSERT_TRUE(Settle([&] { return player.window.board == host.window.board; }));
}

// A peer that speaks the service correctly and the game's messages wrongly.
// Reads at most `most` of the messages waiting for `service`, handing each to
// `handle` with its sender.
template <typename Handle> void ReadWaiting(CSessionService& service, int most, Handle handle)
{
    // One buffer of the largest message size serves every read.
    std::vector<uint8_t> buffer(MaxMessageBytes);
    for (int i = 0; i < most; ++i) {
        DPID from = 0;
        DPID to = 0;
        // size goes in as the buffer's capacity and comes back as the received length, so it is
        // reset before each Receive.
        uint32_t size = static_cast<uint32_t>(buffer.size());
        // The first failed Receive, which includes the case of nothing waiting, ends the loop;
        // most caps how many messages one call reads.
        if (!Succeeded(service.Receive(from, to, DPRECEIVE_ALL, buffer.data(), size)))
            return;
        handle(from, std::span<const uint8_t>(buffer.data(), size));
    }
}

// A peer that joins the host's session through CSessionService alone, under any name and player
// flags, and then sends whatever bytes it is given.
class HostilePeer
{
public:
    HostilePeer(const std::string& address, uint32_t flags, const std::string& name = "Mallory")
        : service(LoopbackSessionConfig())
    {
        service.InitializeConnection(CSessionService::TcpIpConnection(), 0);
        service.SetAddress(address);
        found = false;
        DPSESSIONDESC2 filter;
        filter.guidApplication = DiscoraApplicationGuid;
        QElapsedTimer clock;
        clock.start();
        // Enumeration is asked again every 20 ms of event processing until a session with the
        // game's application guid is reported or 60 s pass.
        while (!found && clock.elapsed() < 60000) {
            service.EnumSessions(
                filter, 0,
                [this](const DPSESSIONDESC2* desc, uint32_t) {
                    // A null description leaves found unset, so the loop asks again.
                    if (desc) {
                        session = *desc;
                        found = true;
                    }
                    return false;
                },
                DPENUMSESSIONS_ALL | DPENUMSESSIONS_ASYNC);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // Short-circuiting means Open is tried only on a found session, and CreatePlayer only
        // after Open succeeds; joined reports the whole chain.
        joined = found && Succeeded(service.Open(session, DPOPEN_JOIN)) &&
                 Succeeded(service.CreatePlayer(id, name, flags));
    }
    // The array size N is the length sent, so each encoded message goes out whole; by default it
    // goes to every player.
    template <std::size_t N>
    void Send(const std::array<uint8_t, N>& bytes, DPID to = DPID_ALLPLAYERS)
    {
        service.Send(id, to, 0, bytes.data(), N);
    }
    // SendRaw takes any length, including zero, for sizes no message has.
    void SendRaw(const std::vector<uint8_t>& bytes)
    {
        service.Send(id, DPID_ALLPLAYERS, 0, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    // Reads and drops up to 1000 waiting messages, so everything the host sends this peer is
    // consumed on each Settle pass.
    void Discard()
    {
        ReadWaiting(service, 1000, [](DPID, std::span<const uint8_t>) {});
    }

    CSessionService service;
    DPSESSIONDESC2 session;
    bool found = false;
    bool joined = false;
    // Filled in by CreatePlayer; it is the sender of every Send.
    DPID id = 0;
};

TEST_F(NetSessionTest, TakenNameGetsOnlyTheRejection)
{
    Copy& host = Host();
    Copy& second = NewCopy();
    // "player1" differs from the host's "Player1" only in letter case.
    ASSERT_EQ(Join(second, "player1"), DP_OK);
    ASSERT_TRUE(Settle([&] { return !second.session.IsConnected(); }));
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{NameRejectedText}));
    EXPECT_EQ(second.window.newGameEvents, (std::vector<std::string>{"cancel"}));
    // No list before the rejection.
    EXPECT_TRUE(second.window.onlinePlayers.empty());
    // After the rejection the host drops back to its own single entry, with no beep and no
    // opponent.
    ASSERT_TRUE(Settle([&] { return host.session.Participants().size() == 1; }));
    EXPECT_EQ(host.window.beeps, 0);
    EXPECT_EQ(host.session.OpponentName, "");

    // The game's copy stops reading at the rejection; a peer that reads on
    // hears all the host sends it: the rejection and nothing else, no
    // version block and no list.
    HostilePeer taken(hostAddress, 0, "PLAYER1");
    ASSERT_TRUE(taken.joined);
    std::vector<uint32_t> heard;
    // System notices are skipped, and a message whose type cannot be read counts as 0, so anything
    // the host sends beyond the rejection would show up in heard.
    rawPeers.push_back([&] {
        ReadWaiting(taken.service, 1000, [&](DPID from, std::span<const uint8_t> message) {
            if (from != DPID_SYSMSG)
                heard.push_back(NetMessageTypeOf(message).value_or(0));
        });
    });
    ASSERT_TRUE(Settle(
        [&] { return std::find(heard.begin(), heard.end(), MSG_NAME_REJECTED) != heard.end(); }));
    // Drain catches anything the host might send after the rejection before heard is compared.
    Drain();
    EXPECT_EQ(heard, (std::vector<uint32_t>{MSG_NAME_REJECTED}));
    rawPeers.clear();
}

TEST_F(NetSessionTest, HostilePeerCannotChangeTheHonestGame)
{
    Copy& host = Host();
    Copy& player = Player();
    StartGame(host, player);
    ASSERT_TRUE(MoveOnce(host, player, ""));
    ASSERT_TRUE(Settle([&] { return player.window.board == host.window.board; }));
    // An honest spectator, which would take the host's position and setup.
    boxes.QueueAnswer(IDYES);
    Copy& watcher = NewCopy();
    ASSERT_EQ(Join(watcher, "Watcher"), DP_OK);
    ASSERT_TRUE(watcher.session.IsSpectator());
    // The watcher's board matching the host's shows that an honest spectator got the setup and
    // position from the host.
    ASSERT_TRUE(Settle([&] { return !watcher.window.spectatorOpen; }));
    ASSERT_EQ(watcher.window.board, host.window.board);

    // One peer joins with no flags and one as a spectator, so both kinds of sender are tried.
    HostilePeer asPlayer(hostAddress, 0);
    HostilePeer asSpectator(hostAddress, DPPLAYER_SPECTATOR);
    ASSERT_TRUE(asPlayer.joined);
    ASSERT_TRUE(asSpectator.joined);
    rawPeers.push_back([&] {
        asPlayer.Discard();
        asSpectator.Discard();
    });
    // The joins' own traffic settles before the snapshot, and boxes is cleared, so only what the
    // forged messages cause can differ.
    Drain();
    boxes.Clear();
    const GameBoard before = host.window.board;
    const int hostStarts = host.window.gamesStarted;
    const int playerStarts = player.window.gamesStarted;
    // Both new-game windows open, so hellos, ready boxes and starts would show.
    host.window.newGameOpen = player.window.newGameOpen = true;
    const std::vector<std::string> hostEvents = host.window.newGameEvents;
    const std::vector<std::string> playerEvents = player.window.newGameEvents;

    // Every legal move of the side to move, and one of the other side.
    const MoveList legal = ListMovesReadingOrder(before);
    GameBoard otherSide = before;
    // sideToMove holds 0 or 1, so 1 - side gives the other side; 0 becomes 1.
    otherSide.sideToMove = 1 - before.sideToMove;
    const MoveList outOfTurn = ListMovesReadingOrder(otherSide);
    for (HostilePeer* peer : {&asPlayer, &asSpectator}) {
        for (int i = 0; i < legal.count; ++i)
            peer->Send(EncodeMove({legal.moves[i].x, legal.moves[i].y, "59:59"}));
        for (int i = 0; i < outOfTurn.count; ++i)
            peer->Send(EncodeMove({outOfTurn.moves[i].x, outOfTurn.moves[i].y, ""}));
        // A move at (0, 0) with an empty clock text.
        peer->Send(EncodeMove({0, 0, ""}));
        // The host's messages from somebody else.
        peer->Send(EncodeStartGame({true, 1, 0}));
        GameBoard empty;
        peer->Send(EncodePosition({empty}));
        peer->Send(EncodeSpectatorSetup({true, 1, "Mallory", "Mallory"}));
        peer->Send(EncodeNameRejected({"go away"}));
        peer->Send(EncodePlayerHello({"Mallory"}));
        peer->Send(EncodePlayerListBegin({0, 0}));
        // Entry id 99 is checked at the end: it must not appear in the player's participant list.
        peer->Send(EncodePlayerListEntry({99, 0, "Mallory"}));
        peer->Send(EncodeReady({"Player1", true}));
        // Sizes no message has.
        auto move = EncodeMove({legal.moves[0].x, legal.moves[0].y, ""});
        peer->SendRaw(std::vector<uint8_t>(move.begin(), move.end() - 1));
        std::vector<uint8_t> longer(move.begin(), move.end());
        longer.resize(4096, 0xAB);
        peer->SendRaw(longer);
        peer->SendRaw({2});
        peer->SendRaw({});
        // 172 bytes with no zero byte after the first four.
        std::vector<uint8_t> unterminated(172, 'M');
        unterminated[0] = 4;
        unterminated[1] = unterminated[2] = unterminated[3] = 0;
        peer->SendRaw(unterminated);
    }
    // Two quiet spells, 600 ms in all, let every forged message be handled before the checks.
    Drain();
    Drain();
    EXPECT_EQ(host.window.board, before);
    EXPECT_EQ(player.window.board, before);
    EXPECT_EQ(watcher.window.board, before);
    EXPECT_EQ(host.window.newGameEvents, hostEvents);
    EXPECT_EQ(player.window.newGameEvents, playerEvents);
    EXPECT_EQ(host.window.gamesStarted, hostStarts);
    EXPECT_EQ(player.window.gamesStarted, playerStarts);
    EXPECT_EQ(player.session.OpponentName, "Player1");
    EXPECT_EQ(player.session.LocalPlayerName, "Player2");
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_TRUE(std::none_of(player.session.Participants().begin(),
                             player.session.Participants().end(),
                             [](const ParticipantEntry& e) { return e.playerId == 99; }));

    // The honest game goes on.
    ASSERT_TRUE(MoveOnce(host, player, ""));
    ASSERT_TRUE(Settle([&] { return player.window.board == host.window.board; }));
    rawPeers.clear();
}

// A host of a newer version, speaking the service as every copy does: it
// greets each newcomer with a block asking for protocol 3.
class NewerHost
{
public:
    // Opens a two-player session with the game's guid and creates a server player named "Player1";
    // hosting reports whether both steps succeeded.
    NewerHost() : service(LoopbackSessionConfig())
    {
        newer.requiredProtocol = 3;
        newer.versionText = "2.00";
        service.InitializeConnection(CSessionService::TcpIpConnection(), 0);
        DPSESSIONDESC2 desc;
        desc.guidApplication = DiscoraApplicationGuid;
        desc.dwMaxPlayers = 2;
        desc.sessionName = "Newer game";
        hosting = Succeeded(service.Open(desc, DPOPEN_CREATE)) &&
                  Succeeded(service.CreatePlayer(id, "Player1", DPPLAYER_SERVERPLAYER));
    }
    // Answers every arrival as a newer copy would.
    void Serve()
    {
        // Among up to 100 waiting messages, only system create-player notices that decode are
        // answered, each with the version block sent to the newcomer alone.
        ReadWaiting(service, 100, [this](DPID from, std::span<const uint8_t> notice) {
            DPMSG_CREATEPLAYERORGROUP arrival;
            if (from == DPID_SYSMSG && NoticeType(notice) == DPSYS_CREATEPLAYERORGROUP &&
                DecodeNotice(notice, arrival)) {
                const auto block = EncodeVersionInfo(newer);
                service.Send(id, arrival.dpId, 0, block.data(), block.size());
            }
        });
    }

    CSessionService service;
    VersionInfo newer;
    bool hosting = false;
    DPID id = 0;
};

TEST_F(NetSessionTest, HostRequiringANewerProtocolIsRefused)
{
    NewerHost newerHost;
    ASSERT_TRUE(newerHost.hosting);
    // Serve runs on each Settle pass, so the newcomer's arrival is answered while Join waits.
    rawPeers.push_back([&] { newerHost.Serve(); });
    hostAddress = newerHost.service.HostAddresses().back();
    Copy& player = NewCopy();
    ASSERT_EQ(Join(player, "Bob"), DP_OK);
    ASSERT_TRUE(Settle([&] { return !player.session.IsConnected(); }));
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{UpgradeWarningText(newerHost.newer)}));
    EXPECT_EQ(player.window.newGameEvents.back(), "cancel");
    // The refusal is a warning box with only an OK button.
    EXPECT_EQ(boxes.Messages().back().flags, MB_OK | MB_ICONWARNING);
    rawPeers.clear();
}

TEST_F(NetSessionTest, OnlyTheHostsVersionBlockCounts)
{
    Host();
    Copy& player = Player();
    ASSERT_TRUE(Settle([&] { return player.session.Participants().size() == 2; }));
    HostilePeer peer(hostAddress, DPPLAYER_SPECTATOR);
    ASSERT_TRUE(peer.joined);
    Drain();
    // The product text learned from the real host after the join settled, which must survive the
    // forged block.
    const std::string serverProduct = player.session.Version().productText;

    // A block asking for protocol 3 from a peer that is not the server.
    VersionInfo newer;
    newer.requiredProtocol = 3;
    newer.versionText = "2.00";
    newer.productText = "Discora 2001 v2.00";
    // The block goes straight to the player, from a peer that is not the server player.
    peer.Send(EncodeVersionInfo(newer), player.session.LocalPlayerId());
    Drain();
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_TRUE(player.session.IsConnected());
    EXPECT_EQ(player.session.Version().productText, serverProduct);
}

TEST_F(NetSessionTest, DecliningToWatchLeavesTheGameAlone)
{
    Copy& host = Host();
    Player();
    ASSERT_TRUE(Settle([&] { return host.session.ParticipantCount() == 2; }));
    boxes.QueueAnswer(IDNO);
    Copy& late = NewCopy();
    // Answering no to the watch question makes Join return E_ABORT without connecting.
    EXPECT_EQ(Join(late, "Cleo"), E_ABORT);
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::string>{"A game is currently being played on this server.\r\nDo "
                                        "you want to join as a spectator?"}));
    EXPECT_FALSE(late.session.IsConnected());
    Drain();
    EXPECT_EQ(host.session.Participants().size(), 2u);
    // Still the one beep from the first player's arrival: the declined copy never counted as an
    // arrival.
    EXPECT_EQ(host.window.beeps, 1);
}

TEST_F(NetSessionTest, LobbyStartedCopiesConnectWithoutTheWizard)
{
    DPLCONNECTION create;
    create.dwFlags = DPLCONNECTION_CREATESESSION;
    create.sessionDesc.sessionName = "Lobby game";
    create.sessionDesc.dwMaxPlayers = 4;
    create.playerShortName = "Anna";
    Copy& host = NewCopy(create);
    // A lobby host that creates the session must never reach the wizard; if it does, the test
    // fails.
    host.window.wizard = [](CNetSession&) {
        ADD_FAILURE() << "a lobby host shows no dialog";
        return 3;
    };
    ASSERT_EQ(host.session.Connect(host.window), DP_OK);
    EXPECT_TRUE(host.session.IsHost());
    // No lobby status is shown for a created session.
    EXPECT_TRUE(host.window.lobbyStatusModes.empty());
    EXPECT_EQ(host.session.LocalPlayerName, "Anna");
    ASSERT_EQ(host.session.Participants().size(), 1u);
    host.window.newGameOpen = true;

    // A name longer than the game keeps is cut between characters.
    DPLCONNECTION join;
    join.dwFlags = DPLCONNECTION_JOINSESSION;
    join.address = host.session.HostAddresses().back();
    join.playerShortName = "Bj\xC3\xB8rn Bj\xC3\xB8rnsson from the far north";
    Copy& player = NewCopy(join);
    ASSERT_EQ(player.session.Connect(player.window), DP_OK);
    EXPECT_FALSE(player.session.IsHost());
    EXPECT_EQ(player.window.lobbyStatusModes, (std::vector<bool>{false})); // "Finding Game..."
    // The name kept is at most 31 bytes long.
    EXPECT_LE(player.session.LocalPlayerName.size(), 31u);
    EXPECT_EQ(player.session.LocalPlayerName.substr(0, 5), "Bj\xC3\xB8r");
    ASSERT_TRUE(Settle([&] {
        return host.session.OpponentName == player.session.LocalPlayerName &&
               player.session.OpponentName == "Anna";
    }));
    // The host's moves are trusted as the host's: it is the server player.
    player.window.newGameOpen = true;
    // Setting the colour before StartAsHost gives the host side 0, and the player's window is open
    // to take the start.
    host.window.colour = 0;
    host.window.StartAsHost(false, 0);
    ASSERT_TRUE(Settle([&] { return player.window.running; }));
    ASSERT_TRUE(MoveOnce(host, player, ""));
    ASSERT_TRUE(Settle([&] { return player.window.board == host.window.board; }));

    // The hand-over serves one connect; the next goes through the wizard.
    player.session.Disconnect();
    player.window.wizard = [](CNetSession&) { return 3; };
    // The wizard's return of 3 ends this connect with E_ABORT.
    EXPECT_EQ(player.session.Connect(player.window), E_ABORT);
}

// A lobby that names no player leaves the name the window gave, never none.
TEST_F(NetSessionTest, LobbyWithoutAPlayerNameKeepsTheOwnName)
{
    DPLCONNECTION create;
    create.dwFlags = DPLCONNECTION_CREATESESSION;
    create.sessionDesc.sessionName = "Lobby game";
    Copy& host = NewCopy(create);
    // The name is set before Connect, and the lobby data names no player, so Connect must keep it
    // both as the local name and as the participant's name.
    host.session.LocalPlayerName = "Anna";
    ASSERT_EQ(host.session.Connect(host.window), DP_OK);
    EXPECT_EQ(host.session.LocalPlayerName, "Anna");
    ASSERT_EQ(host.session.Participants().size(), 1u);
    EXPECT_EQ(host.session.Participants().front().name, "Anna");
}

#ifdef DISCORA_LOBBY_TOOL
TEST_F(NetSessionTest, WaitingForALobbyJoinsTheGameItHandsOver)
{
    // Waiting copies put their sockets in the user's runtime folder: this
    // test's own.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // The previous runtime folder is saved so it can be put back once the connect returns.
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());

    Copy& host = Host();
    Copy& waiting = NewCopy();
    QProcess lobby;
    // The lobby tool starts only when the window shows lobby status, that is once the copy is
    // waiting, and it hands over a join to the host under the name "Bert".
    waiting.window.onLobbyStatus = [&] {
        lobby.start(
            QStringLiteral(DISCORA_LOBBY_TOOL),
            {"hand", "--lobby-join", QString::fromStdString(hostAddress), "--player-name", "Bert"});
    };
    // Picks the connection choice with empty data, which here stands for waiting for a lobby; if
    // listing fails, the wizard returns 4.
    waiting.window.wizard = [&waiting](CNetSession& s) {
        std::vector<CNetSession::ConnectionChoice> choices;
        std::size_t preselected = 0;
        if (!Succeeded(s.ListConnections(choices, preselected)))
            return 4;
        const auto wait = std::find_if(choices.begin(), choices.end(),
                                       [](const auto& c) { return c.data.isEmpty(); });
        // "Nobody" is replaced by the name the lobby hands over, as the checks below show.
        return s.UseConnection(waiting.window, "Nobody", *wait);
    };
    const HRESULT result = waiting.session.Connect(waiting.window);
    // The tool has up to 30 s to finish before the runtime folder is restored.
    lobby.waitForFinished(30000);
    qputenv("XDG_RUNTIME_DIR", previous);
    ASSERT_EQ(result, DP_OK);
    // First the wait for the lobby, then the search for the game it named.
    EXPECT_EQ(waiting.window.lobbyStatusModes, (std::vector<bool>{true, false}));
    EXPECT_EQ(waiting.session.LocalPlayerName, "Bert");
    ASSERT_TRUE(Settle([&] { return host.session.OpponentName == "Bert"; }));
}
#endif

} // namespace
