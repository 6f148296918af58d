// The main window's recorded games: arming the recording of the next game,
// and replaying a demo file move by move through the ordinary move path.
#include "ui/ReversiDlg.h"

#include "ui/CommandIds.h"
#include "ui/MainMenu.h"
#include "ui/RecordedGame.h"

#include <QTimer>

// Checked while the next game is to be recorded and while one is.
void CReversiDlg::RefreshRecordCheck()
{
    menu129->Check(ID_GAME_RECORD, recordNextGame || game.recording);
}

// Choosing the item again takes it back, also for a game being recorded.
void CReversiDlg::OnRecordNextGame()
{
    if (recordNextGame || game.recording) {
        recordNextGame = false;
        game.recording = false;
    } else {
        recordNextGame = true;
    }
    RefreshRecordCheck();
}

void CReversiDlg::OnReplayRecordedGame()
{
    // A replay under way pauses while the files are chosen, and goes on
    // when none is loaded.
    replayTimer->stop();
    const DemoLoad loaded = LoadRecordedGame(game, this);
    if (loaded == DemoLoad::Unchanged) {
        if (replayActive)
            replayTimer->start(ReplayPeriodMs);
        return;
    }
    // The file moves both sides; the computer playing itself would too.
    if (computerVsComputer)
        ToggleComputerVsComputer();
    if (loaded == DemoLoad::Declined) {
        StartNewGame();
        return;
    }
    // A replay under way gives way to this one: its board is already gone.
    replayActive = true;
    SetUpNewGame();
    // A replayed game is not the player's: nothing is counted, nothing offered.
    statsExcluded = true;
    RefreshRecordCheck();
    replayTimer->start(ReplayPeriodMs);
}

// Timer 502: the next move of the record, as if it had been made on the board.
void CReversiDlg::StepReplay()
{
    // A tick already queued when the replay stopped plays nothing.
    if (!replayActive)
        return;
    DemoRecord& record = game.demoRecord;
    const int index = record.playbackIndex;
    if (index < 0 || index >= record.moveCount || index >= DemoRecordMoves) {
        StopReplay();
        return;
    }
    const Move move = record.moves[static_cast<size_t>(index)];
    // The file was checked when it was loaded; a board changed since then
    // ends the replay rather than play a move that does not fit it.
    if (!game.IsLegal(move.x, move.y)) {
        StopReplay();
        return;
    }
    OnMove(move.x, move.y);
    ++record.playbackIndex;
    if (record.playbackIndex >= record.moveCount)
        StopReplay();
}

// The one way a replay ends, whoever ends it: its last move, a click, a key,
// undo, a connect, a load or a new game. The game goes on from the position
// reached, and the computer takes its turn if it has it; whoever replaces the
// board next cancels that search with the old board.
void CReversiDlg::StopReplay()
{
    replayTimer->stop();
    if (!replayActive)
        return;
    replayActive = false;
    if (!gameOver && ComputerToMove() && game.moveCount > 0)
        game.RequestComputerMove();
}
