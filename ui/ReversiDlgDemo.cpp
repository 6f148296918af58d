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
    StopReplay();
    // The file moves both sides; the computer playing itself would too.
    if (computerVsComputer)
        ToggleComputerVsComputer();
    if (loaded == DemoLoad::Declined) {
        StartNewGame();
        return;
    }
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
        FinishReplay();
        return;
    }
    const Move move = record.moves[static_cast<size_t>(index)];
    // The file was checked when it was loaded; a board changed since then
    // ends the replay rather than play a move that does not fit it.
    if (!game.IsLegal(move.x, move.y)) {
        FinishReplay();
        return;
    }
    OnMove(move.x, move.y);
    ++record.playbackIndex;
    if (record.playbackIndex >= record.moveCount)
        FinishReplay();
}

// The replay ends, by its last move or by the player: a game that is not over
// goes on from here, and the computer takes its turn if it has it.
void CReversiDlg::FinishReplay()
{
    if (!replayActive)
        return;
    StopReplay();
    if (!gameOver && ComputerToMove() && game.moveCount > 0)
        game.RequestComputerMove();
}
