#include "NetSessionFixture.h"

#include "net/messages/NetMessages.h"

#include <gtest/gtest.h>

#include <string>

// Which game a move belongs to, and whose name is whose.

namespace {

// The player (White) moves first; its move is on the way when the host starts
// the next game, in which the player moves first again, so the old move would
// be legal in it. No copy plays it there: the host and the spectator drop the
// player's moves until the player has answered the new start.
TEST_F(NetSessionTest, AMoveOnItsWayWhenTheHostStartsAGameStaysInTheOldOne)
{
    Copy& host = Host("Anna");
    Copy& player = Player("Bert");
    StartGame(host, player, 1);
    boxes.QueueAnswer(IDYES);
    Copy& watcher = NewCopy();
    ASSERT_EQ(Join(watcher, "Cleo"), DP_OK);
    ASSERT_TRUE(Settle([&] { return !watcher.window.spectatorOpen && watcher.window.running; }));

    for (int round = 0; round < 3; ++round) {
        const MoveList legal = ListMovesReadingOrder(player.window.board);
        ASSERT_GT(legal.count, 0);
        ASSERT_TRUE(player.window.PlayLocalMove(legal.moves[0].x, legal.moves[0].y, "00:01"));
        host.window.StartAsHost(false, 1);
        const GameBoard fresh = host.window.board;
        ASSERT_TRUE(Settle([&] {
            return player.window.board == fresh && watcher.window.board == fresh &&
                   player.window.gamesStarted == round + 2;
        }));
        Drain();
        EXPECT_EQ(host.window.board, fresh) << "round " << round;
        EXPECT_EQ(watcher.window.board, fresh) << "round " << round;
    }

    // The answered start lets the new game's moves through on every copy.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(MoveOnce(host, player, ""));
        ASSERT_TRUE(Settle([&] {
            return player.window.board == host.window.board &&
                   watcher.window.board == host.window.board;
        })) << "move "
            << i + 1;
    }
}

// Two starts in a row: the answer to the first does not let through a move
// made in the game between them.
TEST_F(NetSessionTest, EveryStartIsAnsweredBeforeTheOpponentsMovesCountAgain)
{
    Copy& host = Host("Anna");
    Copy& player = Player("Bert");
    StartGame(host, player, 1);
    host.window.StartAsHost(false, 1);
    ASSERT_TRUE(Settle([&] { return player.window.gamesStarted == 2; }));
    // The player's move of game 2 and the host's start of game 3 cross.
    ASSERT_TRUE(MoveOnce(host, player, ""));
    host.window.StartAsHost(false, 1);
    const GameBoard fresh = host.window.board;
    ASSERT_TRUE(Settle([&] { return player.window.gamesStarted == 3; }));
    Drain();
    EXPECT_EQ(host.window.board, fresh);
    EXPECT_EQ(player.window.board, fresh);
}

// "JÖRG" and "jörg" are one name, as are "ИВАН" and "иван".
TEST_F(NetSessionTest, NamesAreTakenWhateverTheCaseOfAnyLetter)
{
    const struct
    {
        std::string host;
        std::string newcomer;
    } cases[] = {
        {"J\xC3\x96RG", "j\xC3\xB6rg"},
        {"\xD0\x98\xD0\x92\xD0\x90\xD0\x9D", "\xD0\xB8\xD0\xB2\xD0\xB0\xD0\xBD"},
    };
    for (const auto& names : cases) {
        boxes.Clear();
        Copy& host = Host(names.host);
        Copy& second = NewCopy();
        ASSERT_EQ(Join(second, names.newcomer), DP_OK);
        ASSERT_TRUE(Settle([&] { return !second.session.IsConnected(); })) << names.newcomer;
        EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{NameRejectedText}));
        host.session.Disconnect();
    }
}

// A player arriving while the game has its two is sent the spectator setup
// and the position, and from then on watches.
TEST_F(NetSessionTest, ThirdPlayerWatchesTheGameOfTheTwo)
{
    Copy& host = Host("Anna");
    Copy& player = Player("Bert");
    ASSERT_TRUE(Settle([&] { return host.session.OpponentName == "Bert"; }));

    DPLCONNECTION join;
    join.dwFlags = DPLCONNECTION_JOINSESSION;
    join.address = hostAddress;
    join.playerShortName = "Dora";
    Copy& third = NewCopy(join);
    ASSERT_EQ(third.session.Connect(third.window), DP_OK);
    third.window.newGameOpen = true;
    ASSERT_TRUE(Settle([&] { return third.session.IsSpectator() && !third.window.spectatorOpen; }));
    EXPECT_EQ(third.window.newGameEvents, (std::vector<std::string>{"watch"}));
    EXPECT_EQ(third.session.OpponentName, "Bert");
    EXPECT_EQ(host.session.OpponentName, "Bert");

    StartGame(host, player, 0);
    ASSERT_TRUE(Settle([&] { return third.window.board == host.window.board; }));
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(MoveOnce(host, player, ""));
        ASSERT_TRUE(Settle([&] {
            return player.window.board == host.window.board &&
                   third.window.board == host.window.board;
        })) << "move "
            << i + 1;
    }
}

} // namespace
