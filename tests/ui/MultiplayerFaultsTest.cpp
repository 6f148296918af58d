#include "MultiplayerWindowFixture.h"

#include "settings/Options.h"
#include "ui/ProgramGlobals.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <optional>

// Games between windows where one side changes something on the way: a colour
// chosen during a game, a spectator or a third player arriving before the
// start, a setup window open while the console is wanted, a program left
// straight from a game.

namespace {

class MultiplayerFaultsTest : public MultiplayerWindowTest
{
protected:
    // The window of the side to move, told by the player's colour: the host's
    // chosen colour may already be the one of the next game.
    static CReversiDlg& Mover(CReversiDlg& host, CReversiDlg& player)
    {
        return host.Game().board.sideToMove == player.OwnColour() ? player : host;
    }

    // Each side to move clicks its first legal move, `count` times; every
    // window follows each one.
    static void PlayMoves(CReversiDlg& host, CReversiDlg& player, int count,
                          CReversiDlg* watcher = nullptr)
    {
        for (int i = 0; i < count; ++i) {
            CReversiDlg& mover = Mover(host, player);
            const MoveList legal = ListMovesReadingOrder(mover.Game().board);
            ASSERT_GT(legal.count, 0);
            ClickSquare(mover, legal.moves[0].x, legal.moves[0].y);
            ASSERT_TRUE(Eventually([&] {
                return Idle(host) && Idle(player) && player.Game().board == host.Game().board &&
                       (watcher == nullptr ||
                        (Idle(*watcher) && watcher->Game().board == host.Game().board));
            })) << "move "
                << i + 1 << " was not followed";
        }
    }

    CReversiDlg& Spectator(const QString& name)
    {
        fixture.boxes.QueueAnswer(IDYES);
        CReversiDlg& spectator = Join(name);
        EXPECT_TRUE(spectator.IsSpectator());
        EXPECT_TRUE(Eventually([&] {
            return spectator.SpectatorWindow() == nullptr && spectator.IsMultiplayerRunning();
        }));
        return spectator;
    }

    static CChatDlg* Console(CReversiDlg& window) { return window.findChild<CChatDlg*>(); }
    static QString Log(CReversiDlg& window)
    {
        CChatDlg* console = Console(window);
        return console ? console->findChild<QPlainTextEdit*>()->toPlainText() : QString();
    }
    static void Type(CReversiDlg& window, const QString& line)
    {
        window.OnCommand(ID_MULTI_CHAT);
        Console(window)->findChild<QLineEdit*>()->setText(line);
        Console(window)->Submit();
    }
};

TEST_F(MultiplayerFaultsTest, HostChoosingAColourDuringAGamePlaysItFromTheNext)
{
    CReversiDlg& host = Host();
    CReversiDlg& player = Join(QStringLiteral("Bert"));
    StartGame(host, player);
    const int hostColour = 1 - player.OwnColour();
    host.OnCommand(hostColour == BlackSide ? ID_COLOUR_WHITE : ID_COLOUR_BLACK);

    // The game in play keeps its sides, names and moves.
    EXPECT_EQ(host.OwnColour(), hostColour);
    EXPECT_EQ(host.NameText(hostColour), "Anna");
    PlayMoves(host, player, 6);

    host.OnCommand(ID_GAME_NEW);
    ASSERT_TRUE(Eventually([&] {
        return player.OwnColour() == hostColour && player.Game().board == host.Game().board &&
               player.Game().blackCount + player.Game().whiteCount == 4;
    }));
    EXPECT_EQ(host.OwnColour(), 1 - hostColour);
    EXPECT_EQ(host.NameText(1 - hostColour), "Anna");
    EXPECT_EQ(player.NameText(1 - hostColour), "Anna");
    PlayMoves(host, player, 4);
}

// A spectator that came before the start follows the whole game; its "=A3"
// goes out as a chat line and moves nothing.
TEST_F(MultiplayerFaultsTest, SpectatorArrivingBeforeTheStartFollowsTheWholeGame)
{
    CReversiDlg& host = Host();
    CReversiDlg& player = Join(QStringLiteral("Bert"));
    ASSERT_TRUE(Eventually([&] { return host.NewGameWindow()->RowName(2) == "Bert"; }));
    CReversiDlg& spectator = Spectator(QStringLiteral("Cleo"));
    StartGame(host, player);
    ASSERT_TRUE(Eventually([&] { return spectator.Game().board == host.Game().board; }));
    EXPECT_EQ(spectator.NameText(host.OwnColour()), "Anna");
    EXPECT_EQ(spectator.NameText(1 - host.OwnColour()), "Bert");

    const auto typeOnTheHostsTurn = [&] {
        const GameBoard before = host.Game().board;
        const MoveList legal = ListMovesReadingOrder(before);
        const QString line =
            QStringLiteral("=") + QString::fromStdString(SquareName(legal.moves[0]));
        Type(spectator, line);
        ASSERT_TRUE(Eventually([&] { return Log(host).contains("Cleo> Move" + line); }));
        EXPECT_EQ(host.Game().board, before);
        EXPECT_EQ(spectator.Game().board, before);
    };
    const auto typeOnTheOpponentsTurn = [&] {
        Type(spectator, QStringLiteral("=a1"));
        EXPECT_TRUE(Log(spectator).trimmed().endsWith("System> Wait for your turn!"));
    };
    if (host.Game().board.sideToMove == host.OwnColour()) {
        typeOnTheHostsTurn();
        PlayMoves(host, player, 1, &spectator);
        typeOnTheOpponentsTurn();
    } else {
        typeOnTheOpponentsTurn();
        PlayMoves(host, player, 1, &spectator);
        typeOnTheHostsTurn();
    }

    EXPECT_GE(PlayToTheEnd(host, player, &spectator), 20);
    EXPECT_EQ(ListMovesReadingOrder(spectator.Game().board).count, 0);
}

TEST_F(MultiplayerFaultsTest, SpectatorsFollowTheColourTheHostTakesForTheNextGame)
{
    CReversiDlg& host = Host();
    CReversiDlg& player = Join(QStringLiteral("Bert"));
    StartGame(host, player);
    CReversiDlg& spectator = Spectator(QStringLiteral("Cleo"));
    PlayMoves(host, player, 2, &spectator);

    const int newHostColour = player.OwnColour();
    host.OnCommand(newHostColour == BlackSide ? ID_COLOUR_BLACK : ID_COLOUR_WHITE);
    host.OnCommand(ID_GAME_NEW);
    ASSERT_TRUE(Eventually([&] {
        return player.OwnColour() == 1 - newHostColour &&
               player.Game().board == host.Game().board &&
               spectator.Game().board == host.Game().board &&
               host.Game().blackCount + host.Game().whiteCount == 4;
    }));
    EXPECT_EQ(spectator.NameText(newHostColour), "Anna");
    EXPECT_EQ(spectator.NameText(1 - newHostColour), "Bert");
    PlayMoves(host, player, 6, &spectator);
}

// The player's move is on its way when the host presses New: neither window
// plays it in the new game, and the new game's moves go through. A new game
// in which the player moves first again would take the old move as legal;
// each round has even odds of that.
TEST_F(MultiplayerFaultsTest, NewOnTheHostWhileTheOpponentsMoveIsOnItsWayLeavesBothBoardsEqual)
{
    CReversiDlg& host = Host();
    CReversiDlg& player = Join(QStringLiteral("Bert"));
    StartGame(host, player);
    const auto fresh = [](CReversiDlg& window) {
        return window.Game().blackCount + window.Game().whiteCount == 4;
    };
    for (int round = 0; round < 6; ++round) {
        // A new game in which the player moves first.
        while (host.Game().board.sideToMove == host.OwnColour()) {
            host.OnCommand(ID_GAME_NEW);
            ASSERT_TRUE(Eventually([&] {
                return Idle(player) && player.Game().board == host.Game().board && fresh(player);
            }));
        }
        const MoveList legal = ListMovesReadingOrder(player.Game().board);
        ClickSquare(player, legal.moves[0].x, legal.moves[0].y);
        host.OnCommand(ID_GAME_NEW);
        ASSERT_TRUE(Eventually([&] {
            return Idle(host) && Idle(player) && player.Game().board == host.Game().board &&
                   fresh(player);
        })) << "round "
            << round;
        EXPECT_TRUE(fresh(host)) << "round " << round;
    }
    PlayMoves(host, player, 4);
}

// A third copy that comes in as a player (a lobby knows no spectators) while
// the game has its two watches it instead of playing a game of its own.
TEST_F(MultiplayerFaultsTest, ThirdPlayerArrivingBeforeTheStartWatches)
{
    CReversiDlg& host = Host();
    CReversiDlg& player = Join(QStringLiteral("Bert"));
    ASSERT_TRUE(Eventually([&] { return host.NewGameWindow()->RowName(2) == "Bert"; }));

    DPLCONNECTION join;
    join.dwFlags = DPLCONNECTION_JOINSESSION;
    join.address = hostAddress;
    join.playerShortName = "Dora";
    CReversiDlg& third = *windows.emplace_back(std::make_unique<CReversiDlg>());
    third.SetNetSession(std::make_unique<CNetSession>(LoopbackSessionConfig(), join));
    third.OpenAsMainWindow();
    ModalDriver driver;
    ASSERT_TRUE(StartMultiplayer(third, driver));
    ASSERT_TRUE(Eventually([&] {
        return third.IsSpectator() && third.NewGameWindow() == nullptr &&
               third.SpectatorWindow() == nullptr && third.IsMultiplayerRunning();
    }));
    EXPECT_EQ(third.CurrentMenu()->MenuId(), IDR_MENU_JOINED);
    ASSERT_TRUE(Eventually([&] { return host.NetSession().Participants().size() == 3; }));
    EXPECT_EQ(host.NewGameWindow()->RowName(2), "Bert");

    StartGame(host, player);
    ASSERT_TRUE(Eventually([&] { return third.Game().board == host.Game().board; }));
    EXPECT_EQ(third.NameText(host.OwnColour()), "Anna");
    EXPECT_EQ(third.NameText(1 - host.OwnColour()), "Bert");
    EXPECT_GE(PlayToTheEnd(host, player, &third), 20);
    EXPECT_EQ(third.Profile().gamesPlayed, 0);
}

// The new-game window leaves the console usable: F11 opens it, and
// "!DISCONNECT" there ends the wait.
TEST_F(MultiplayerFaultsTest, ConsoleWorksWhileTheNewGameWindowWaits)
{
    CReversiDlg& host = Host();
    CNewGameDlg* waiting = host.NewGameWindow();
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(host.isEnabled());
    EXPECT_TRUE(waiting->isEnabled());

    waiting->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(waiting, Patience));
    QTest::keyClick(waiting, Qt::Key_F11);
    CChatDlg* console = Console(host);
    ASSERT_NE(console, nullptr);
    ASSERT_TRUE(console->isVisible());
    EXPECT_TRUE(console->isEnabled());

    console->findChild<QLineEdit*>()->setText(QStringLiteral("!CONNECT"));
    console->Submit();
    EXPECT_TRUE(Log(host).trimmed().endsWith("System> You are already connected."));
    console->findChild<QLineEdit*>()->setText(QStringLiteral("!DISCONNECT"));
    console->Submit();
    EXPECT_FALSE(host.NetSession().IsConnected());
    EXPECT_EQ(host.NewGameWindow(), nullptr);
    EXPECT_TRUE(host.isEnabled());
    EXPECT_EQ(host.CurrentMenu()->MenuId(), IDR_MENU_SINGLE);
    EXPECT_TRUE(Log(host).trimmed().endsWith("System> Disconnecting..."));
}

// The start position of the host's game is not the player's own choice: a
// player leaving the program straight from the game keeps its own.
TEST_F(MultiplayerFaultsTest, ExitFromANetworkGameKeepsThePlayersOwnStartPosition)
{
    CReversiDlg& host = Host();
    host.OnCommand(ID_OPTION_ALTSTART);
    CReversiDlg& player = Join(QStringLiteral("Bert"));
    StartGame(host, player);
    ASSERT_TRUE(player.Game().alternativeStart);

    player.OnCommand(ID_GAME_EXIT);
    EXPECT_FALSE(player.isVisible());
    OptionFlags stored;
    stored.altStartPos = 1;
    std::string board;
    const auto nothing = [] {};
    ASSERT_TRUE(
        LoadOptions(CurrentPlayerName, stored, board, {nothing, nothing, nothing, nothing}));
    EXPECT_EQ(stored.altStartPos, 0);
}

TEST_F(MultiplayerFaultsTest, GamesFoundAreListedInOrder)
{
    // Each host answers searches on a port of its own; the search asks all three.
    SessionConfig seeking = LoopbackSessionConfig();
    seeking.discoveryTargets.clear();
    const std::pair<const char*, const char*> hosts[] = {
        {"Anna", "Zeta game"}, {"Bert", "Mid game"}, {"Cleo", "Alpha game"}};
    for (const auto& [name, game] : hosts) {
        SessionConfig hosting = LoopbackSessionConfig();
        hosting.discoveryPort = FreeUdpPort();
        seeking.discoveryTargets.push_back("127.0.0.1:" + std::to_string(hosting.discoveryPort));
        Host(QString::fromLatin1(name), QString::fromLatin1(game), hosting);
    }
    CReversiDlg& seeker = NewWindow(seeking);
    QStringList listed;
    ModalDriver driver;
    driver.Add(ConnectAs(QStringLiteral("Dora")));
    driver.Add(Click("CGamesDlg", "control1013"));
    // The local network: the hosts' discovery ports on loopback in this test.
    driver.Add(AnswerAddress(""));
    driver.Add([&listed](QWidget* modal) {
        if (As<CGamesDlg>(modal) == nullptr)
            return false;
        auto* games = modal->findChild<QListWidget*>("control1001");
        if (games->count() < 3)
            return false;
        for (int row = 0; row < games->count(); ++row)
            listed << games->item(row)->text().section(QLatin1Char(' '), 0, 0);
        Queue(modal, "reject");
        return true;
    });
    ASSERT_TRUE(StartMultiplayer(seeker, driver));
    EXPECT_EQ(listed, (QStringList{"Alpha", "Mid", "Zeta"}));
}

} // namespace
