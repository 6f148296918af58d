/*
 * Runs whole multiplayer sessions between several main windows in one process over loopback. Host
 * runs the wizard to create a game and records the host's last address, so Host must come before
 * Join, which searches that address and joins. StartGame ticks both ready boxes and clicks start,
 * and PlayToTheEnd or ClickSquare make moves. After each step Eventually polls until every window
 * agrees, because messages arrive through the event loop. Message boxes are captured by
 * fixture.boxes: answers queued there decide questions, and the texts recorded there are what the
 * tests compare.
 */
#include "MultiplayerWindowFixture.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST_F(MultiplayerWindowTest, TwoWindowsPlayAWholeGameByClicks)
{
    CReversiDlg& host = Host();
    // Alone in the new-game window, the host cannot start.
    EXPECT_FALSE(host.NewGameWindow()->StartEnabled());
    EXPECT_EQ(host.NewGameWindow()->Status(),
              "There are currently nobody around to play with.Waiting for more players to join.");
    EXPECT_NE(host.NewGameWindow()->findChild<QWidget*>("hostAddresses"), nullptr);

    // Join connects to the address that Host stored, so the host must already exist.
    CReversiDlg& player = Join(QStringLiteral("Bert"));
    ASSERT_NE(player.NewGameWindow(), nullptr);
    // Row 1 holds the host and row 2 the joiner; the host's name arrives over the session, so it
    // is polled for.
    ASSERT_TRUE(Eventually([&] { return player.NewGameWindow()->RowName(1) == "Anna"; }));
    EXPECT_EQ(player.NewGameWindow()->RowName(2), "Bert");

    // Start only with both boxes ticked, and not again once one is cleared.
    Tick(host, true);
    // The host's tick travels to the player's row 1, yet start stays disabled while only one side
    // is ready.
    ASSERT_TRUE(Eventually([&] { return player.NewGameWindow()->RowReady(1); }));
    EXPECT_FALSE(host.NewGameWindow()->StartEnabled());
    Tick(player, true);
    ASSERT_TRUE(Eventually([&] { return host.NewGameWindow()->StartEnabled(); }));
    EXPECT_EQ(host.NewGameWindow()->Status(), "Waiting for host to start the game.");
    // The host's window as the README shows it.
    const QDir artefacts(QStringLiteral(DISCORA_ARTIFACT_DIR));
    artefacts.mkpath(QStringLiteral("."));
    EXPECT_TRUE(host.NewGameWindow()->grab().save(artefacts.filePath("new-game.png")));
    // Clearing the player's box must disable start on the host side again; it is ticked once more
    // before the real start.
    Tick(player, false);
    ASSERT_TRUE(Eventually([&] { return !host.NewGameWindow()->StartEnabled(); }));
    Tick(player, true);
    ASSERT_TRUE(Eventually([&] { return host.NewGameWindow()->StartEnabled(); }));
    // "control1" is the start button, as in StartGame.
    QTest::mouseClick(host.NewGameWindow()->findChild<QPushButton*>("control1"), Qt::LeftButton);
    // The game has begun for the player once its new-game window is gone, multiplayer is running
    // and its board matches the host's.
    ASSERT_TRUE(Eventually([&] {
        return player.NewGameWindow() == nullptr && player.IsMultiplayerRunning() &&
               player.Game().board == host.Game().board;
    }));

    // Host and joined player get different menus for the running game.
    EXPECT_EQ(host.CurrentMenu()->MenuId(), IDR_MENU_HOST);
    EXPECT_EQ(player.CurrentMenu()->MenuId(), IDR_MENU_JOINED);
    EXPECT_EQ(host.StatusText(2), "Multiplayer");
    EXPECT_EQ(player.StatusText(2), "Multiplayer");
    const int hostColour = host.OwnColour();
    // Sides are 0 and 1, so 1 - colour is the other side: a host on 0 leaves 1 for the player.
    EXPECT_EQ(player.OwnColour(), 1 - hostColour);
    EXPECT_EQ(host.NameText(hostColour), "Anna");
    EXPECT_EQ(host.NameText(1 - hostColour), "Bert");
    EXPECT_EQ(player.NameText(hostColour), "Anna");
    EXPECT_EQ(player.NameText(1 - hostColour), "Bert");

    // PlayToTheEnd stops when the side to move has no legal move, or after 80 moves; a whole game
    // needs at least 20 here.
    EXPECT_GE(PlayToTheEnd(host, player), 20);
    EXPECT_EQ(ListMovesReadingOrder(host.Game().board).count, 0);
    // Both clocks follow the mover's own reading.
    EXPECT_EQ(player.ClockText(hostColour), host.ClockText(hostColour));
    EXPECT_EQ(host.ClockText(1 - hostColour), player.ClockText(1 - hostColour));
}

TEST_F(MultiplayerWindowTest, SpectatorJoinsMidGameAndSeesEveryMove)
{
    CReversiDlg& host = Host();
    CReversiDlg& player = Join(QStringLiteral("Bert"));
    StartGame(host, player);
    // Five moves taking the last legal square each time put the board well past the opening before
    // the spectator joins.
    for (int i = 0; i < 5; ++i) {
        CReversiDlg& mover = host.Game().board.sideToMove == host.OwnColour() ? host : player;
        const MoveList legal = ListMovesReadingOrder(mover.Game().board);
        ClickSquare(mover, legal.moves[legal.count - 1].x, legal.moves[legal.count - 1].y);
        ASSERT_TRUE(Eventually([&] {
            return Idle(host) && Idle(player) && player.Game().board == host.Game().board;
        }));
    }

    // Yes is queued for the question the join may raise; if the window does not become a
    // spectator, every box text is printed.
    fixture.boxes.QueueAnswer(IDYES);
    CReversiDlg& spectator = Join(QStringLiteral("Cleo"));
    ASSERT_TRUE(spectator.IsSpectator()) << ::testing::PrintToString(fixture.boxes.Texts());
    ASSERT_TRUE(Eventually([&] {
        return spectator.SpectatorWindow() == nullptr && spectator.IsMultiplayerRunning();
    }));
    // Equal boards right after joining show that the spectator received the current position, not
    // a fresh start.
    EXPECT_EQ(spectator.Game().board, host.Game().board);
    EXPECT_EQ(spectator.CurrentMenu()->MenuId(), IDR_MENU_JOINED);
    EXPECT_EQ(spectator.NameText(host.OwnColour()), "Anna");
    EXPECT_EQ(spectator.NameText(1 - host.OwnColour()), "Bert");
    // Not the board's pointer: a spectator's clicks play nothing.
    EXPECT_FALSE(spectator.BoardView()->testAttribute(Qt::WA_SetCursor));

    for (int i = 0; i < 4; ++i) {
        CReversiDlg& mover = host.Game().board.sideToMove == host.OwnColour() ? host : player;
        const MoveList legal = ListMovesReadingOrder(mover.Game().board);
        // The spectator clicks the same square first; since its clicks play nothing, only the
        // mover's click changes the boards, which must stay equal in all three windows.
        ClickSquare(spectator, legal.moves[0].x, legal.moves[0].y);
        ClickSquare(mover, legal.moves[0].x, legal.moves[0].y);
        ASSERT_TRUE(Eventually([&] {
            return Idle(host) && Idle(player) && Idle(spectator) &&
                   player.Game().board == host.Game().board &&
                   spectator.Game().board == host.Game().board;
        }));
    }

    // Chat lines reach everyone with the sender's name; the online players
    // are everyone in the game.
    spectator.OnCommand(ID_MULTI_CHAT);
    // The chat dialog is found as a child of the spectator's window.
    auto* console = spectator.findChild<CChatDlg*>();
    ASSERT_NE(console, nullptr);
    console->findChild<QLineEdit*>()->setText(QStringLiteral("nice move"));
    console->Submit();
    for (CReversiDlg* other : {&host, &player}) {
        // Each other window must come to hold a chat dialog whose log shows the line as name>
        // text.
        ASSERT_TRUE(Eventually([&] {
            const auto* log = other->findChild<CChatDlg*>()
                                  ? other->findChild<CChatDlg*>()->findChild<QPlainTextEdit*>()
                                  : nullptr;
            return log != nullptr && log->toPlainText().contains("Cleo> nice move");
        }));
    }
    const auto* online = host.findChild<CChatDlg*>()->findChild<QListWidget*>();
    // Three online players: host, player and spectator.
    EXPECT_EQ(online->count(), 3);

    // A move typed in the console of the side to move goes out like a click.
    CReversiDlg& mover = host.Game().board.sideToMove == host.OwnColour() ? host : player;
    mover.OnCommand(ID_MULTI_CHAT);
    auto* moverConsole = mover.findChild<CChatDlg*>();
    const MoveList legal = ListMovesReadingOrder(mover.Game().board);
    // A line starting with "=" followed by a square name is read as a move of the side to move.
    moverConsole->findChild<QLineEdit*>()->setText(
        QStringLiteral("=") + QString::fromStdString(SquareName(legal.moves[0])));
    moverConsole->Submit();
    ASSERT_TRUE(Eventually([&] {
        return Idle(host) && Idle(player) && Idle(spectator) &&
               player.Game().board == host.Game().board &&
               spectator.Game().board == host.Game().board &&
               host.Game().board.At(legal.moves[0].x, legal.moves[0].y) != 0;
    }));

    // The game watched to its end counts for the players, not for the spectator.
    PlayToTheEnd(host, player, &spectator);
    // The player's count is polled because it updates after the game end arrives over the session;
    // the host's is then read directly.
    ASSERT_TRUE(Eventually([&] { return player.Profile().gamesPlayed == 1; }));
    EXPECT_EQ(host.Profile().gamesPlayed, 1);
    EXPECT_EQ(spectator.Profile().gamesPlayed, 0);
    // The spectator's ranking stays at 1000 as well.
    EXPECT_EQ(spectator.Profile().ranking, 1000);

    // The spectator leaving changes nothing for the players.
    spectator.OnCommand(ID_MULTI_DISCONNECT);
    // Back to two participants once the spectator is gone; unlike a player leaving, the host's
    // new-game window does not reopen.
    ASSERT_TRUE(Eventually([&] { return host.NetSession().Participants().size() == 2; }));
    EXPECT_EQ(host.NewGameWindow(), nullptr);
    EXPECT_TRUE(player.IsMultiplayerRunning());
    EXPECT_FALSE(spectator.IsMultiplayerRunning());
    // The spectator returns to the single-play menu.
    EXPECT_EQ(spectator.CurrentMenu()->MenuId(), IDR_MENU_SINGLE);
}

TEST_F(MultiplayerWindowTest, SecondPlayerOneIsTurnedAwayIntoSinglePlay)
{
    Host(QStringLiteral("Player1"));
    // The name differs from the host's only in case and is still turned away.
    CReversiDlg& second = Join(QStringLiteral("PLAYER1"));
    ASSERT_TRUE(Eventually([&] { return second.NewGameWindow() == nullptr; }));
    // Exactly one box, with this text, is shown to the second window.
    EXPECT_EQ(fixture.boxes.Texts(),
              (std::vector<std::string>{"The playername you specified is already in use.\r\nPlease "
                                        "use another name and try to connect again."}));
    EXPECT_FALSE(second.NetSession().IsConnected());
    EXPECT_EQ(second.CurrentMenu()->MenuId(), IDR_MENU_SINGLE);
    EXPECT_FALSE(second.IsMultiplayerRunning());
}

TEST_F(MultiplayerWindowTest, OpponentLeavingResetsTheHostsNewGameWindow)
{
    CReversiDlg& host = Host();
    CReversiDlg& player = Join(QStringLiteral("Bert"));
    StartGame(host, player);
    // While the game runs, the host has no new-game window.
    EXPECT_EQ(host.NewGameWindow(), nullptr);

    player.OnCommand(ID_MULTI_DISCONNECT);
    // A leaving player reopens the host's window reset: row 2 empty, ready cleared, start disabled
    // and the status from when it was alone.
    ASSERT_TRUE(Eventually([&] { return host.NewGameWindow() != nullptr; }));
    EXPECT_EQ(host.NewGameWindow()->RowName(1), "Anna");
    EXPECT_EQ(host.NewGameWindow()->RowName(2), "");
    EXPECT_FALSE(host.NewGameWindow()->RowReady(1));
    EXPECT_FALSE(host.NewGameWindow()->StartEnabled());
    EXPECT_EQ(host.NewGameWindow()->Status(),
              "There are currently nobody around to play with.Waiting for more players to join.");
    // The host gets no box about the player leaving, unlike a player whose host leaves.
    EXPECT_TRUE(fixture.boxes.Texts().empty());
    EXPECT_EQ(player.CurrentMenu()->MenuId(), IDR_MENU_SINGLE);
}

// On the opponent's turn nothing is being searched: the host's new game has
// no search to stop, so it neither waits for one nor leaves a stop behind, and
// the opponent gets the new game.
TEST_F(MultiplayerWindowTest, HostsNewGameOnTheOpponentsTurnWaitsForNothing)
{
    CReversiDlg& host = Host();
    CReversiDlg& player = Join(QStringLiteral("Bert"));
    StartGame(host, player);
    // If it is the host's turn, the host moves once, so the opponent is to move when the new game
    // is chosen.
    if (host.Game().board.sideToMove == host.OwnColour()) {
        const MoveList legal = ListMovesReadingOrder(host.Game().board);
        ClickSquare(host, legal.moves[0].x, legal.moves[0].y);
        ASSERT_TRUE(Eventually([&] {
            return Idle(host) && Idle(player) && player.Game().board == host.Game().board;
        }));
    }
    ASSERT_NE(host.Game().board.sideToMove, host.OwnColour());

    host.OnCommand(ID_GAME_NEW);
    EXPECT_FALSE(host.Game().IsThinking());
    EXPECT_FALSE(host.Game().engine->stopRequested.load()) << "waited for a search nobody runs";
    // A sum of four discs is the start position, so the player received the new game.
    ASSERT_TRUE(Eventually([&] {
        return player.Game().board == host.Game().board &&
               player.Game().blackCount + player.Game().whiteCount == 4;
    }));
}

// The host decides colours, the first side and the start position of a
// network game; back in single play the player's own choices hold again.
TEST_F(MultiplayerWindowTest, BackInSinglePlayThePlayersOwnChoicesHold)
{
    CReversiDlg& host = Host();
    // The player's own single-play choices are set before the wizard runs.
    CReversiDlg& player = Join(QStringLiteral("Bert"), [](CReversiDlg& window) {
        window.OnCommand(ID_START_YOU);
        window.OnCommand(ID_COLOUR_WHITE);
        window.OnCommand(ID_OPTION_ALTSTART);
    });
    StartGame(host, player);
    // The network game used the host's start position, not the player's.
    EXPECT_FALSE(player.Game().alternativeStart) << "the host's start position";

    player.OnCommand(ID_MULTI_DISCONNECT);
    ASSERT_EQ(player.CurrentMenu()->MenuId(), IDR_MENU_SINGLE);
    // After disconnecting, all three choices are checked again in the single-play menu and take
    // effect in the game.
    for (const int item : {ID_START_YOU, ID_COLOUR_WHITE, ID_OPTION_ALTSTART})
        EXPECT_TRUE(player.CurrentMenu()->IsChecked(item)) << item;
    EXPECT_EQ(player.Game().humanSide, WhiteSide);
    EXPECT_EQ(player.Game().board.sideToMove, WhiteSide) << "you start";
    EXPECT_TRUE(player.Game().alternativeStart);
}

TEST_F(MultiplayerWindowTest, HostLeavingTellsThePlayer)
{
    CReversiDlg& host = Host();
    CReversiDlg& player = Join(QStringLiteral("Bert"));
    StartGame(host, player);

    // Hosting with a player connected: the whole question comes first, as
    // Exit asks it.
    fixture.boxes.QueueAnswer(IDNO);
    // No keeps the session connected.
    host.OnCommand(ID_MULTI_DISCONNECT);
    EXPECT_TRUE(host.NetSession().IsConnected());
    // Exactly one box is shown, with a Yes/No choice and an exclamation icon.
    ASSERT_EQ(fixture.boxes.Messages().size(), 1u);
    EXPECT_EQ(fixture.boxes.Messages()[0].text,
              "You are currently hosting a game and there are connected players.\n"
              "Are you sure you want to end this session?");
    EXPECT_EQ(fixture.boxes.Messages()[0].flags, MB_YESNO | MB_ICONEXCLAMATION);
    fixture.boxes.QueueAnswer(IDYES);
    // Yes disconnects the host and returns it to single play, where status field 2 shows the level
    // again.
    host.OnCommand(ID_MULTI_DISCONNECT);
    EXPECT_FALSE(host.NetSession().IsConnected());
    EXPECT_EQ(host.CurrentMenu()->MenuId(), IDR_MENU_SINGLE);
    EXPECT_EQ(host.StatusText(2), "Level: 3");

    ASSERT_TRUE(Eventually([&] { return !player.NetSession().IsConnected(); }));
    // The player is told in a box that the host left.
    EXPECT_EQ(fixture.boxes.Texts().back(), "Anna left the  game.");
    EXPECT_EQ(player.CurrentMenu()->MenuId(), IDR_MENU_SINGLE);
    EXPECT_FALSE(player.IsMultiplayerRunning());
}

TEST_F(MultiplayerWindowTest, JoinedPlayersKeysForAbsentCommandsDoNothing)
{
    CReversiDlg& host = Host();
    CReversiDlg& player = Join(QStringLiteral("Bert"));
    StartGame(host, player);
    CReversiDlg& mover = host.Game().board.sideToMove == host.OwnColour() ? host : player;
    const MoveList legal = ListMovesReadingOrder(mover.Game().board);
    ClickSquare(mover, legal.moves[0].x, legal.moves[0].y);
    ASSERT_TRUE(Eventually([&] { return player.Game().board == host.Game().board; }));
    // The board is kept to prove that no key changes it.
    const GameBoard before = player.Game().board;
    // Earlier boxes are cleared so only those caused by the keys count.
    fixture.boxes.Clear();

    player.activateWindow();
    // The window must be active for the key presses to reach its shortcuts.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&player, Patience));
    // A window these keys would open is closed again and counted.
    int opened = 0;
    QTimer closer;
    // Every 5 ms any modal window is counted and closed, so a window opened by a key cannot block
    // keyClick.
    QObject::connect(&closer, &QTimer::timeout, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++opened;
            Queue(modal, "reject");
        }
    });
    closer.start(5);
    const std::pair<int, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_F2, Qt::NoModifier},     {Qt::Key_F9, Qt::NoModifier},
        {Qt::Key_F10, Qt::NoModifier},    {Qt::Key_F8, Qt::NoModifier},
        {Qt::Key_M, Qt::ControlModifier}, {Qt::Key_Z, Qt::ControlModifier},
    };
    for (const auto& [key, modifiers] : keys)
        QTest::keyClick(&player, static_cast<Qt::Key>(key), modifiers);
    // No window opened, the board is unchanged, the session is still up and no box appeared.
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(player.Game().board, before);
    EXPECT_TRUE(player.NetSession().IsConnected());
    EXPECT_TRUE(fixture.boxes.Texts().empty());
}

TEST_F(MultiplayerWindowTest, ExitWhileHostingConnectedPlayersAsksFirst)
{
    CReversiDlg& host = Host();
    CReversiDlg& player = Join(QStringLiteral("Bert"));
    StartGame(host, player);
    fixture.boxes.Clear();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host, Patience));

    fixture.boxes.QueueAnswer(IDNO);
    // F12 asks the same hosting question as Disconnect.
    QTest::keyClick(&host, Qt::Key_F12);
    ASSERT_EQ(fixture.boxes.Messages().size(), 1u);
    EXPECT_EQ(fixture.boxes.Messages()[0].text,
              "You are currently hosting a game and there are connected players.\n"
              "Are you sure you want to end this session?");
    EXPECT_EQ(fixture.boxes.Messages()[0].flags, MB_YESNO | MB_ICONEXCLAMATION);
    EXPECT_TRUE(host.isVisible()) << "No leaves everything running";
    EXPECT_TRUE(host.NetSession().IsConnected());

    fixture.boxes.QueueAnswer(IDYES);
    QTest::keyClick(&host, Qt::Key_F12);
    EXPECT_FALSE(host.NetSession().IsConnected());
    // With Yes the session ends and the window closes.
    EXPECT_FALSE(host.isVisible());
}

TEST_F(MultiplayerWindowTest, HostingSwitchesToTheHostMenuWithTheOptionsCarriedOver)
{
    CReversiDlg& host = NewWindow();
    host.OnCommand(ID_OPTION_MARKLAST); // on, in menu 129
    ModalDriver driver;
    driver.Add(ConnectAs(QStringLiteral("Anna")));
    driver.Add(Click("CGamesDlg", "control1003"));
    driver.Add(AcceptCreate());
    ASSERT_TRUE(StartMultiplayer(host, driver));
    ASSERT_NE(host.NewGameWindow(), nullptr);
    // Alone, the host may still start; the game is announced to nobody.
    host.NewGameWindow()->accept();
    EXPECT_EQ(host.NewGameWindow(), nullptr);
    EXPECT_EQ(host.CurrentMenu()->MenuId(), IDR_MENU_HOST);
    EXPECT_TRUE(host.CurrentMenu()->isVisible());
    EXPECT_FALSE(host.Menu(IDR_MENU_SINGLE)->isVisible());
    EXPECT_EQ(host.StatusText(2), "Multiplayer");
    // The options carry into the host menu: mark-last as set above, sound on, show-moves off.
    EXPECT_TRUE(host.CurrentMenu()->IsChecked(ID_OPTION_MARKLAST));
    EXPECT_TRUE(host.CurrentMenu()->IsChecked(ID_OPTION_SOUND));
    EXPECT_FALSE(host.CurrentMenu()->IsChecked(ID_OPTION_SHOWMOVES));

    host.OnCommand(ID_MULTI_DISCONNECT); // one participant: no question
    EXPECT_TRUE(fixture.boxes.Messages().empty());
    EXPECT_FALSE(host.NetSession().IsConnected());
    EXPECT_EQ(host.CurrentMenu()->MenuId(), IDR_MENU_SINGLE);
    EXPECT_EQ(host.StatusText(2), "Level: 3");
    EXPECT_TRUE(host.CurrentMenu()->IsChecked(ID_OPTION_MARKLAST));
}

TEST_F(MultiplayerWindowTest, CancelledWizardFailsWithTheWrittenText)
{
    CReversiDlg& window = NewWindow();
    ModalDriver driver;
    driver.Add([](QWidget* modal) {
        if (As<CConnectDlg>(modal) == nullptr)
            return false;
        Queue(modal, "reject");
        return true;
    });
    // Cancelling still lets the command return and the driver finish; the failure shows only as a
    // box text.
    ASSERT_TRUE(StartMultiplayer(window, driver));
    EXPECT_EQ(fixture.boxes.Texts(),
              (std::vector<std::string>{"Failed to start multiplayer game!"}));
    EXPECT_EQ(window.NewGameWindow(), nullptr);
    EXPECT_EQ(window.CurrentMenu()->MenuId(), IDR_MENU_SINGLE);
}

} // namespace
