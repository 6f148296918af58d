// Games played through the real window: clicks, keys and menu commands in,
// status texts, counters, clocks, check marks and the stored profile out.
#include "WindowTestSupport.h"

#include "settings/PlayerData.h"
#include "settings/Registry.h"
#include "ui/BoardView.h"
#include "ui/CommandIds.h"
#include "ui/ReversiDlg.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {
// Black (the player) to move with C1 and F8; either leaves White without a
// move, and the second one ends the game with White wiped out.
GameBoard ComputerPassesPosition()
{
    return MakeBoard({"A1", "H8"}, {"B1", "G8"}, BlackSide);
}

// The player wins at the skill level chosen with the level's menu item.
void WinAsBlackAtLevel(WindowFixture& fixture, int level)
{
    fixture.Choose(ID_GAME_EXIT + level);
    const GameBoard board = ComputerPassesPosition();
    fixture.StartGameAsBlack(&board);
    fixture.ClickSquare(2, 0);
    fixture.ClickSquare(5, 7);
}

// Black's one move G6 lets White play G8, after which Black cannot move and
// White plays H5 to finish the game: White wins 8 to 2.
GameBoard PlayerPassesPosition()
{
    return MakeBoard({"E8", "H2"}, {"A6", "A7", "B6", "E6", "F7"}, BlackSide);
}

Move FirstLegalMove(CReversiDlg& window)
{
    return window.Game().moves[0];
}
} // namespace

TEST(GameController, ComputerStartsWithBlackAndMovesWithoutInput)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    fixture.Choose(ID_GAME_EXIT + 1);
    fixture.Choose(ID_START_COMPUTER);
    fixture.Choose(ID_COLOUR_BLACK);
    fixture.Press(Qt::Key_F2);

    EXPECT_EQ(fixture.Status(0), "Playing reversi");
    EXPECT_EQ(fixture.Status(1), "Waiting for white to move...");
    EXPECT_TRUE(window.TurnAnimationPlaying(WhiteSide));
    EXPECT_FALSE(window.TurnAnimationPlaying(BlackSide));

    ASSERT_TRUE(fixture.WaitFor([&] { return window.CounterText(WhiteSide) == "4"; }));
    EXPECT_EQ(window.CounterText(BlackSide), "1");
    EXPECT_EQ(fixture.Status(1), "Waiting for black to move...");
    EXPECT_TRUE(window.TurnAnimationPlaying(BlackSide));
    EXPECT_FALSE(window.TurnAnimationPlaying(WhiteSide));
    EXPECT_TRUE(fixture.Item(ID_GAME_SAVE)->isEnabled());
}

TEST(GameController, ClicksDuringTheComputersTurnDoNothing)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    fixture.Choose(ID_GAME_EXIT + 1);
    fixture.StartGameAsBlack();
    fixture.ClickSquare(3, 2); // D3, a legal opening move
    // Whatever the computer does, a click now on another opening square is
    // either ignored (its turn) or refused, never played for Black twice.
    const int blackBefore = window.Game().blackCount;
    if (window.Game().board.sideToMove == WhiteSide) {
        fixture.ClickSquare(2, 3);
        EXPECT_EQ(window.Game().blackCount, blackBefore);
    }
    ASSERT_TRUE(fixture.WaitForPlayerOrEnd());
}

TEST(GameController, IllegalClickChangesNothing)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    fixture.StartGameAsBlack();
    fixture.ClickSquare(0, 0);
    EXPECT_EQ(window.CounterText(BlackSide), "2");
    EXPECT_EQ(window.Game().board.sideToMove, BlackSide);
    EXPECT_EQ(fixture.Status(1), "Waiting for black to move...");
}

TEST(GameController, ComputerPassShowsItsTextAndThePlayerMovesAgain)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    const GameBoard board = ComputerPassesPosition();
    fixture.StartGameAsBlack(&board);

    fixture.ClickSquare(2, 0); // C1
    EXPECT_EQ(fixture.Status(1), "White: No move possible.");
    EXPECT_EQ(window.Game().board.sideToMove, BlackSide);
    EXPECT_EQ(window.CounterText(BlackSide), "4");
    EXPECT_EQ(window.CounterText(WhiteSide), "1");
    // No search was asked for: nothing is handed over while the player thinks.
    QTest::qWait(450);
    EXPECT_FALSE(window.Game().computerMoveReady.load());
    EXPECT_EQ(window.Game().board.sideToMove, BlackSide);

    fixture.boxes.QueueAnswer(IDNO);
    fixture.ClickSquare(5, 7); // F8
    EXPECT_EQ(fixture.Status(0), "Game Over");
    EXPECT_EQ(fixture.Status(1), "Black wins.");
    EXPECT_EQ(window.Profile().gamesWon, 1);
    EXPECT_EQ(window.Profile().ranking, 1006);
}

TEST(GameController, PlayerPassShowsItsTextAndTheComputerMovesAgain)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    const GameBoard board = PlayerPassesPosition();
    fixture.StartGameAsBlack(&board);

    fixture.ClickSquare(6, 5); // G6
    // While the computer is to move, Undo and Save do nothing.
    ASSERT_EQ(window.Game().board.sideToMove, WhiteSide);
    fixture.Press(Qt::Key_Z, Qt::ControlModifier);
    fixture.Press(Qt::Key_F9);
    EXPECT_EQ(window.Game().board.At(6, 5), BlackDisc);
    EXPECT_FALSE(fixture.Item(ID_GAME_SAVE)->isEnabled());
    {
        CRegistry registry;
        registry.OpenKey(RegistryBasePath + "Player1", true);
        EXPECT_FALSE(registry.ValueExists("SavedGame"));
    }
    bool passShown = false;
    ASSERT_TRUE(fixture.WaitFor([&] {
        passShown = passShown || fixture.Status(1) == "Black: No move possible.";
        return fixture.GameIsOver();
    }));
    EXPECT_TRUE(passShown);
    EXPECT_EQ(fixture.Status(1), "White wins.");
    EXPECT_EQ(window.CounterText(BlackSide), "2");
    EXPECT_EQ(window.CounterText(WhiteSide), "8");
    EXPECT_EQ(window.Profile().gamesLost, 1);
    EXPECT_EQ(window.Profile().ranking, 994);
}

TEST(GameController, UndoRestoresThePositionAndExcludesTheGame)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    fixture.Choose(ID_GAME_EXIT + 1);
    fixture.StartGameAsBlack();
    const GameBoard start = window.Game().board;

    fixture.ClickSquare(3, 2); // D3
    ASSERT_TRUE(fixture.WaitForPlayerOrEnd());
    ASSERT_NE(window.Game().board, start);
    fixture.Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window.Game().board.cells, start.cells);
    EXPECT_EQ(window.CounterText(BlackSide), "2");
    EXPECT_EQ(window.CounterText(WhiteSide), "2");

    // The rest of this game is not counted, whatever its result.
    window.Game().SetBoard(ComputerPassesPosition());
    fixture.ClickSquare(2, 0);
    fixture.ClickSquare(5, 7);
    EXPECT_EQ(fixture.Status(1), "Black wins.");
    EXPECT_EQ(window.Profile().gamesPlayed, 0);
    EXPECT_TRUE(fixture.boxes.Messages().empty()) << "no level offer for an uncounted game";
}

// The player's own move ended the game: its result is counted and stays, by
// key or by menu.
TEST(GameController, UndoIsRefusedOnceTheGameIsOver)
{
    for (const bool byMenu : {false, true}) {
        SCOPED_TRACE(byMenu ? "menu" : "Ctrl+Z");
        WindowFixture fixture;
        CReversiDlg& window = fixture.Open();
        WinAsBlackAtLevel(fixture, 9);
        ASSERT_EQ(fixture.Status(0), "Game Over");
        // Neither side can move and the turn came back to the player.
        ASSERT_EQ(window.Game().board.sideToMove, window.Game().humanSide);
        const GameBoard end = window.Game().board;
        const QString blackCount = window.CounterText(BlackSide);

        if (byMenu)
            fixture.Choose(ID_GAME_UNDO);
        else
            fixture.Press(Qt::Key_Z, Qt::ControlModifier);

        EXPECT_EQ(window.Game().board, end);
        EXPECT_EQ(window.CounterText(BlackSide), blackCount);
        EXPECT_EQ(fixture.Status(0), "Game Over");
        EXPECT_EQ(fixture.Status(1), "Black wins.");
        EXPECT_EQ(window.Profile().gamesPlayed, 1);
        EXPECT_EQ(window.Profile().gamesWon, 1);
    }
}

TEST(GameController, WinAtLevelFourOffersLevelFive)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    fixture.Choose(ID_GAME_EXIT + 4);
    const GameBoard board = ComputerPassesPosition();
    fixture.StartGameAsBlack(&board);
    fixture.ClickSquare(2, 0);
    fixture.boxes.QueueAnswer(IDYES);
    fixture.ClickSquare(5, 7);

    ASSERT_EQ(fixture.boxes.Messages().size(), 1u);
    EXPECT_EQ(fixture.boxes.Messages()[0].text,
              "You have defeated skill level 4.\nDo you want to try the next level?");
    EXPECT_EQ(fixture.boxes.Messages()[0].caption, "Congratulations!");
    EXPECT_EQ(fixture.boxes.Messages()[0].flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(window.Profile().ranking, 1008);
    // Yes: a new game at level 5.
    EXPECT_EQ(fixture.Status(2), "Level: 5");
    EXPECT_TRUE(fixture.Checked(ID_GAME_EXIT + 5));
    EXPECT_EQ(fixture.Status(0), "Playing reversi");
    EXPECT_EQ(window.CounterText(BlackSide), "2");
}

TEST(GameController, WinAtLevelNineOffersNothing)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    WinAsBlackAtLevel(fixture, 9);
    EXPECT_TRUE(fixture.boxes.Messages().empty());
    EXPECT_EQ(window.Profile().ranking, 1027);
    EXPECT_EQ(fixture.Status(0), "Game Over");
}

TEST(GameController, SaveThenPlayOnThenLoadReturnsToTheSavedGame)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    int64_t now = 1000;
    window.SetClockSource([&now] { return now; });
    fixture.Choose(ID_GAME_EXIT + 2);
    fixture.StartGameAsBlack();

    now += 75; // Black thinks 1:15
    fixture.ClickSquare(3, 2);
    ASSERT_TRUE(fixture.WaitForPlayerOrEnd());
    EXPECT_EQ(window.ClockText(BlackSide), "01:15");
    now += 10;
    fixture.Press(Qt::Key_F9);
    const GameBoard saved = window.Game().board;

    const Move next = FirstLegalMove(window);
    fixture.ClickSquare(next.x, next.y);
    ASSERT_TRUE(fixture.WaitForPlayerOrEnd());
    fixture.Choose(ID_GAME_EXIT + 6);
    ASSERT_NE(window.Game().board, saved);

    fixture.Press(Qt::Key_F10);
    EXPECT_EQ(window.Game().board, saved);
    EXPECT_EQ(fixture.Status(2), "Level: 2");
    EXPECT_TRUE(fixture.Checked(ID_GAME_EXIT + 2));
    EXPECT_FALSE(fixture.Checked(ID_GAME_EXIT + 6));
    EXPECT_EQ(window.ClockText(BlackSide), "01:25");
    EXPECT_EQ(window.ClockText(WhiteSide), "00:00");
    EXPECT_EQ(fixture.Status(0), "Playing reversi");
    EXPECT_EQ(window.CounterText(BlackSide).toInt(), window.Game().blackCount);
}

// A demo game starts with Load and Save offered, as every new game does; a
// game loaded then is the player's again, and the computer stops playing
// itself.
TEST(GameController, ADemoStartOffersLoadAndSaveAndALoadEndsTheDemo)
{
    WindowFixture fixture;
    fixture.UseFastBoard();
    CReversiDlg& window = fixture.Open();
    fixture.StartGameAsBlack();
    fixture.Press(Qt::Key_F9);
    const GameBoard saved = window.Game().board;

    fixture.Choose(ID_GAME_DEMO);
    ASSERT_EQ(fixture.Status(0), "Playing demo (Com vs. Com)");
    EXPECT_TRUE(fixture.Item(ID_GAME_LOAD)->isEnabled());
    EXPECT_TRUE(fixture.Item(ID_GAME_SAVE)->isEnabled());

    fixture.Press(Qt::Key_F10);
    EXPECT_FALSE(fixture.Checked(ID_GAME_DEMO));
    EXPECT_EQ(fixture.Status(0), "Playing reversi");
    EXPECT_EQ(window.Game().board, saved);
    // The demo's search, stopped by the load, plays nothing into this game.
    window.OnTimer(TIMER_COMPUTER_MOVE);
    EXPECT_EQ(window.Game().board, saved);
    EXPECT_TRUE(fixture.PlayerToMove());
}

TEST(GameController, SaveWithoutAGameInProgressStoresNothing)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    fixture.Press(Qt::Key_F9); // before the first game
    const GameBoard board = ComputerPassesPosition();
    fixture.StartGameAsBlack(&board);
    fixture.boxes.QueueAnswer(IDNO);
    fixture.ClickSquare(2, 0);
    fixture.ClickSquare(5, 7);
    ASSERT_EQ(fixture.Status(0), "Game Over");
    EXPECT_FALSE(fixture.Item(ID_GAME_SAVE)->isEnabled());
    window.OnCommand(ID_GAME_SAVE); // as F9 would if the item were not grayed

    CRegistry registry;
    registry.OpenKey(RegistryBasePath + "Player1", true);
    EXPECT_FALSE(registry.ValueExists("SavedGame"));
    // Load with nothing saved changes nothing the player sees.
    fixture.Press(Qt::Key_F10);
    EXPECT_EQ(fixture.Status(0), "Game Over");
    EXPECT_EQ(fixture.Status(1), "Black wins.");
}

TEST(GameController, ArrowKeysWalkTheLegalMovesAndEnterPlays)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    fixture.Press(Qt::Key_F5);
    fixture.StartGameAsBlack();
    BoardCursor& cursor = window.BoardView()->Cursor();
    EXPECT_TRUE(cursor.IsIdle()) << "the cursor starts hidden";

    // The opening moves in reading order: D3, C4, F5, E6.
    fixture.Press(Qt::Key_Right);
    EXPECT_EQ(cursor.Get(), (Move{3, 2}));
    EXPECT_FALSE(cursor.IsIdle());
    fixture.Press(Qt::Key_Left);
    EXPECT_EQ(cursor.Get(), (Move{4, 5})) << "wraps around to the last move";
    fixture.Press(Qt::Key_Down);
    EXPECT_EQ(cursor.Get(), (Move{3, 2}));
    fixture.Press(Qt::Key_Return);
    EXPECT_EQ(window.CounterText(BlackSide), "4");
    EXPECT_EQ(window.CounterText(WhiteSide), "1");
}

TEST(GameController, ArrowKeysWithoutPossibleMovesStepOneSquare)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    fixture.StartGameAsBlack();
    BoardCursor& cursor = window.BoardView()->Cursor();
    fixture.Press(Qt::Key_Left);
    fixture.Press(Qt::Key_Left);
    fixture.Press(Qt::Key_Left);
    EXPECT_EQ(cursor.Get(), (Move{0, 2})) << "stops at the edge";
    fixture.Press(Qt::Key_Down);
    EXPECT_EQ(cursor.Get(), (Move{0, 3}));
}

TEST(GameController, ClockCountsForTheSideToMoveAndSettlesOnTheMove)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    int64_t now = 5000;
    window.SetClockSource([&now] { return now; });
    fixture.StartGameAsBlack();
    EXPECT_EQ(window.ClockText(BlackSide), "00:00");
    ASSERT_TRUE(fixture.WaitFor([&] { return window.ClockText(BlackSide) == "00:01"; }, 5000));
    EXPECT_EQ(window.ClockText(WhiteSide), "00:00");

    now += 3605; // an hour and five seconds: the minutes start again
    fixture.ClickSquare(3, 2);
    EXPECT_EQ(window.ClockText(BlackSide), "00:05");
}
