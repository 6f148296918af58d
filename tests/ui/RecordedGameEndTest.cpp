// How a replay and a recorded game end through the real window: whoever stops
// a replay, the game goes on from there with the computer taking its turn and
// nothing counted; a recorded game's clocks stop before it is offered.
#include "RecordedGameSupport.h"
#include "WindowTestSupport.h"

#include "../extras/ModalHelper.h"
#include "Game/Game.h"
#include "net/NetSession.h"
#include "record/DemoFileIo.h"
#include "support/LoopbackSessionConfig.h"
#include "ui/CommandIds.h"
#include "ui/ReversiDlg.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// The player plays Black at level 1, and a replay of GameWithPasses (Black
// first) is under way.
void StartReplayAsBlack(WindowFixture& fixture, int colour = BlackSide)
{
    fixture.UseFastBoard();
    CReversiDlg& window = fixture.Open();
    window.SetNetSession(std::make_unique<CNetSession>(LoopbackSessionConfig()));
    fixture.Choose(ID_GAME_EXIT + 1);
    fixture.Choose(colour == BlackSide ? ID_COLOUR_BLACK : ID_COLOUR_WHITE);
    const auto file = fixture.home.Root() / "game.dcd";
    ASSERT_TRUE(WriteDemoFileAt(file, DemoOf(GameWithPasses)));
    WhenFileDialogOpens(file);
    fixture.Choose(ID_GAME_REPLAY);
    ASSERT_TRUE(window.IsReplaying());
    // The keys of the window's commands reach it once it is active again
    // after the file dialog.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 5000));
}

TEST(RecordedGameEnd, WhoeverStopsTheReplayTheComputerTakesItsTurn)
{
    const auto cancelWizard = [] {
        WhenModalOpens([](QWidget* modal) { QMetaObject::invokeMethod(modal, "reject"); });
    };
    struct Case
    {
        const char* name;
        std::function<void(WindowFixture&)> stop;
    };
    const std::vector<Case> cases = {
        {"undo", [](WindowFixture& f) { f.Press(Qt::Key_Z, Qt::ControlModifier); }},
        {"connect cancelled",
         [&](WindowFixture& f) {
             cancelWizard();
             f.Press(Qt::Key_M, Qt::ControlModifier);
         }},
        {"console connect cancelled",
         [&](WindowFixture& f) {
             cancelWizard();
             f.Window().ConnectMultiplayer();
         }},
        {"click", [](WindowFixture& f) { f.ClickSquare(0, 0); }},
        {"last move of a shorter record",
         [](WindowFixture& f) {
             f.Window().Game().demoRecord.moveCount = 2;
             f.Window().OnTimer(TIMER_REPLAY);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowFixture fixture;
        StartReplayAsBlack(fixture);
        CReversiDlg& window = fixture.Window();
        window.OnTimer(TIMER_REPLAY); // f5 by Black: White, the computer, is to move
        ASSERT_EQ(window.Game().board.sideToMove, WhiteSide);
        c.stop(fixture);
        EXPECT_FALSE(window.IsReplaying());
        if (window.Game().demoRecord.playbackIndex == 2) {
            // The record's own last move was White's: Black is to move.
            EXPECT_TRUE(fixture.PlayerToMove());
            continue;
        }
        ASSERT_TRUE(fixture.WaitFor([&] { return fixture.PlayerToMove(); }, 5000))
            << "the computer never moved: " << fixture.Status(1).toStdString();
        EXPECT_EQ(fixture.Status(1), "Waiting for black to move...");
    }
}

// The side that makes the last move of GameWithPasses.
int SideOfLastMove()
{
    CGame game;
    const DemoFile demo = DemoOf(GameWithPasses);
    for (int i = 0; i + 1 < demo.record.moveCount; ++i) {
        const Move move = demo.record.moves[static_cast<std::size_t>(i)];
        EXPECT_TRUE(game.MakeMove(move.x, move.y));
    }
    return game.board.sideToMove;
}

TEST(RecordedGameEnd, AFailedLoadLeavesAReplayedGameUncounted)
{
    WindowFixture fixture;
    // The player plays the side that makes the last move.
    StartReplayAsBlack(fixture, SideOfLastMove());
    CReversiDlg& window = fixture.Window();
    ReplayToTheEnd(window, 59);
    ASSERT_TRUE(window.IsReplaying());
    ASSERT_TRUE(fixture.PlayerToMove());
    const CPlayerData before = window.Profile();

    // No game was ever saved: F10 ends the replay and loads nothing.
    fixture.Press(Qt::Key_F10);
    EXPECT_FALSE(window.IsReplaying());
    fixture.boxes.Clear();
    fixture.ClickSquare(0, 7); // a8, the last move
    ASSERT_TRUE(fixture.GameIsOver());
    EXPECT_EQ(window.Profile().gamesPlayed, before.gamesPlayed);
    EXPECT_EQ(window.Profile().gamesWon, before.gamesWon);
    EXPECT_EQ(window.Profile().ranking, before.ranking);
    EXPECT_TRUE(fixture.boxes.Messages().empty()) << "no next level is offered";
}

TEST(RecordedGameEnd, TheClocksStopBeforeTheRecordingIsOffered)
{
    WindowFixture fixture;
    fixture.UseFastBoard();
    CReversiDlg& window = fixture.Open();
    fixture.Choose(ID_GAME_EXIT + 1);
    fixture.Choose(ID_GAME_RECORD);

    bool offered = false;
    QString clocksAtTheEnd;
    QString clocksLater;
    bool indicatorsPlaying = true;
    const auto clocks = [&] { return window.ClockText(BlackSide) + window.ClockText(WhiteSide); };
    WhenModalOpens([&](QWidget* modal) {
        offered = modal->inherits("CSaveDemoDlg");
        clocksAtTheEnd = clocks();
        // Three seconds pass while the player writes the title.
        for (int second = 0; second < 3; ++second)
            window.OnTimer(TIMER_CLOCK);
        clocksLater = clocks();
        indicatorsPlaying =
            window.TurnAnimationPlaying(BlackSide) || window.TurnAnimationPlaying(WhiteSide);
        QMetaObject::invokeMethod(modal, "reject");
    });
    fixture.Choose(ID_GAME_DEMO);
    ASSERT_TRUE(PlayComputerUntilOver(fixture));
    ASSERT_TRUE(offered);
    EXPECT_EQ(clocksLater, clocksAtTheEnd);
    EXPECT_FALSE(indicatorsPlaying);
    EXPECT_EQ(clocks(), clocksAtTheEnd);
}

} // namespace
