// Whole games through the real window, from the first move to the result.
#include "WindowTestSupport.h"

#include "settings/PlayerData.h"
#include "ui/BoardView.h"
#include "ui/CommandIds.h"
#include "ui/ReversiDlg.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {
// The caller uses this only while the player is to move, so moves[0] is one of the player's legal
// moves; an empty list must not reach here.
Move FirstLegalMove(CReversiDlg& window)
{
    return window.Game().moves[0];
}
} // namespace

TEST(GameControllerGames, WholeGameAgainstTheComputerIsCountedAndStored)
{
    WindowFixture fixture;
    fixture.UseFastBoard();
    CReversiDlg& window = fixture.Open();
    fixture.Choose(ID_GAME_EXIT + 1);
    fixture.StartGameAsBlack();
    // The answer is queued before play because the offer box opens inside whichever click ends the
    // game.
    fixture.boxes.QueueAnswer(IDNO); // a win at level 1 offers level 2

    int clicks = 0;
    // The 64-click cap ends the loop if clicks stop changing the game, instead of looping forever.
    while (!fixture.GameIsOver() && clicks < 64) {
        ASSERT_TRUE(fixture.WaitForPlayerOrEnd()) << "the computer never answered";
        // The wait also returns at game end, and clicking then would test something else.
        if (fixture.GameIsOver())
            break;
        const Move move = FirstLegalMove(window);
        fixture.ClickSquare(move.x, move.y);
        ++clicks;
    }
    ASSERT_TRUE(fixture.GameIsOver());
    const QString result = fixture.Status(1);
    // Any of the three results is accepted, because the computer's replies are not fixed here.
    EXPECT_TRUE(result == "Black wins." || result == "White wins." || result == "It's a draw.")
        << result.toStdString();
    EXPECT_FALSE(fixture.Item(ID_GAME_SAVE)->isEnabled());
    EXPECT_TRUE(fixture.Item(ID_GAME_LOAD)->isEnabled());
    EXPECT_FALSE(window.TurnAnimationPlaying(BlackSide));
    EXPECT_FALSE(window.TurnAnimationPlaying(WhiteSide));
    const int black = window.CounterText(BlackSide).toInt();
    const int white = window.CounterText(WhiteSide).toInt();
    EXPECT_EQ(black, window.Game().blackCount);
    EXPECT_EQ(white, window.Game().whiteCount);

    const CPlayerData counted = window.Profile();
    EXPECT_EQ(counted.gamesPlayed, 1);
    EXPECT_EQ(counted.gamesWon, black > white ? 1 : 0);
    EXPECT_EQ(counted.gamesLost, black < white ? 1 : 0);
    EXPECT_EQ(counted.gamesDrawn, black == white ? 1 : 0);
    // At level 1 a win adds 2 to 1000 and a loss takes 2 off, so 40 to 24 gives 1002 and 24 to 40
    // gives 998.
    EXPECT_EQ(counted.ranking, 1000 + (black > white ? 2 : black < white ? -2 : 0));

    // Keys after the end of the game do nothing.
    fixture.Press(Qt::Key_Return);
    // Return at game end must not play a move or change the counter.
    EXPECT_EQ(window.CounterText(BlackSide).toInt(), black);

    // The profile is read back only after closing, so the check covers what was stored and not
    // just the window's copy.
    fixture.Close();
    CPlayerData stored;
    ASSERT_TRUE(stored.LoadProfile());
    EXPECT_EQ(stored.gamesPlayed, 1);
    EXPECT_EQ(stored.ranking, counted.ranking);
}

TEST(GameControllerGames, DemoPlaysBothSidesCountsNothingAndSwitchesItselfOff)
{
    WindowFixture fixture;
    fixture.UseFastBoard();
    CReversiDlg& window = fixture.Open();
    fixture.Choose(ID_GAME_EXIT + 1);
    fixture.Choose(ID_GAME_DEMO);
    EXPECT_TRUE(fixture.Checked(ID_GAME_DEMO));
    EXPECT_EQ(fixture.Status(0), "Playing demo (Com vs. Com)");
    EXPECT_EQ(window.NameText(BlackSide), "Computer");
    EXPECT_EQ(window.NameText(WhiteSide), "Computer");

    // A whole self-played game gets a 60-second limit.
    ASSERT_TRUE(fixture.WaitFor([&] { return fixture.GameIsOver(); }, 60000));
    EXPECT_FALSE(fixture.Checked(ID_GAME_DEMO));
    EXPECT_EQ(window.Profile().gamesPlayed, 0);
    // More than the four starting discs shows that moves were really played.
    EXPECT_GT(window.Game().blackCount + window.Game().whiteCount, 4);
}

// The look of a game in progress: possible moves, last-move marker, counters,
// clocks and names around the board. The picture goes to the artefacts.
TEST(GameControllerGames, GameInProgressLooksRight)
{
    WindowFixture fixture;
    CReversiDlg& window = fixture.Open();
    fixture.Choose(ID_GAME_EXIT + 1);
    fixture.Press(Qt::Key_F5);
    fixture.Press(Qt::Key_F6);
    fixture.StartGameAsBlack();
    // Each round waits for the computer's reply and then plays the player's first legal move.
    for (int turn = 0; turn < 4; ++turn) {
        ASSERT_TRUE(fixture.WaitForPlayerOrEnd());
        const Move move = FirstLegalMove(window);
        fixture.ClickSquare(move.x, move.y);
    }
    ASSERT_TRUE(fixture.WaitForPlayerOrEnd());
    // The wait can also stop at game end, and the picture must show a game still in progress.
    ASSERT_TRUE(fixture.PlayerToMove());

    const QImage shot = window.grab().toImage();
    // mapTo gives the board's origin in widget coordinates, and scaling by the image's device
    // pixel ratio gives that origin in the grabbed picture.
    const QPoint boardOrigin =
        window.BoardView()->mapTo(&window, QPoint(0, 0)) * shot.devicePixelRatio();
    const int size = window.BoardView()->SquareSize();
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            const int cell = window.Game().board.At(x, y);
            // Empty squares are skipped because they may carry move rings or markers.
            if (cell == Empty)
                continue;
            const QColor centre =
                shot.pixelColor(boardOrigin + QPoint(x * size + size / 2, y * size + size / 2));
            if (cell == WhiteDisc)
                EXPECT_GT(centre.lightness(), 200) << x << "," << y;
            else
                EXPECT_LT(centre.lightness(), 60) << x << "," << y;
        }
    EXPECT_EQ(window.CounterText(BlackSide).toInt(), window.Game().blackCount);
    EXPECT_EQ(window.CounterText(WhiteSide).toInt(), window.Game().whiteCount);

    // mkpath creates the artefact folder if it is missing before the picture is saved.
    const QDir artefacts(QStringLiteral(DISCORA_ARTIFACT_DIR));
    artefacts.mkpath(QStringLiteral("."));
    EXPECT_TRUE(shot.save(artefacts.filePath(QStringLiteral("window.png"))));
}
