#pragma once

// Copies of the game in one process over loopback, each with a stand-in for
// its main window, drained as the main window drains them.

#include "FakeNetWindow.h"
#include "support/LoopbackSessionConfig.h"
#include "support/MessageBoxRecorder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <optional>
#include <string>
#include <vector>

struct Copy
{
    explicit Copy(std::optional<DPLCONNECTION> lobbyLaunch = {})
        : session(LoopbackSessionConfig(), std::move(lobbyLaunch)), window(session)
    {}
    CNetSession session;
    CFakeNetWindow window;
};

// Three copies of the game in one process over loopback, each drained as
// the main window drains it.
class NetSessionTest : public ::testing::Test
{
protected:
    Copy& NewCopy(std::optional<DPLCONNECTION> lobbyLaunch = {})
    {
        copies.emplace_back(std::move(lobbyLaunch));
        return copies.back();
    }

    // Lets the event loop and every copy's drain run until `done` holds.
    template <typename Condition> bool Settle(Condition done, int deadlineMs = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < deadlineMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            for (Copy& copy : copies)
                if (copy.session.IsConnected())
                    copy.session.PumpMessages(copy.window);
            for (auto& raw : rawPeers)
                raw();
            if (done())
                return true;
        }
        return false;
    }
    // Lets everything in flight arrive: a bounded quiet spell.
    void Drain()
    {
        Settle([] { return false; }, 300);
    }

    Copy& Host(const std::string& name = "Player1")
    {
        Copy& host = NewCopy();
        host.window.wizard = HostingWizard(host.window, name, "Friday game", 8);
        EXPECT_EQ(host.session.Connect(host.window), DP_OK);
        host.window.newGameOpen = true;
        hostAddress = host.session.HostAddresses().back();
        return host;
    }

    // Connects through the wizard to the host; the new-game (or spectator)
    // window opens as the main window opens it.
    HRESULT Join(Copy& copy, const std::string& name)
    {
        copy.window.address = hostAddress;
        copy.window.wizard = JoiningWizard(copy.window, name);
        const HRESULT result = copy.session.Connect(copy.window);
        if (result == DP_OK) {
            copy.window.newGameOpen = !copy.session.IsSpectator();
            copy.window.spectatorOpen = copy.session.IsSpectator();
        }
        return result;
    }

    Copy& Player(const std::string& name = "Player2")
    {
        Copy& player = NewCopy();
        EXPECT_EQ(Join(player, name), DP_OK);
        return player;
    }

    // The host starts a game the player has joined.
    void StartGame(Copy& host, Copy& player, int firstSide = 0)
    {
        // The host starts once the player's arrival is through.
        ASSERT_TRUE(
            Settle([&] { return player.session.OpponentName == host.session.LocalPlayerName; }));
        host.window.colour = 0;
        host.window.StartAsHost(false, firstSide);
        ASSERT_TRUE(Settle([&] { return player.window.running; }));
        EXPECT_EQ(player.window.colour, 1);
        EXPECT_EQ(player.window.board, host.window.board);
    }

    // The side to move plays its first legal move in its own window.
    static bool MoveOnce(Copy& black, Copy& white, const std::string& clock)
    {
        Copy& mover = black.window.board.sideToMove == black.window.colour ? black : white;
        const MoveList moves = ListMovesReadingOrder(mover.window.board);
        return moves.count > 0 &&
               mover.window.PlayLocalMove(moves.moves[0].x, moves.moves[0].y, clock);
    }

    MessageBoxRecorder boxes;
    std::list<Copy> copies;
    std::vector<std::function<void()>> rawPeers;
    std::string hostAddress;
};
