#include "ui/ReversiDlg.h"

#include "settings/MessageBox.h"
#include "strings/LocalStrings.h"
#include "ui/BoardView.h"
#include "ui/CommandIds.h"

// The hint: the engine's best move for the player, searched on the worker at
// the strongest level while the window goes on, and marked on the board until
// the next move.

bool CReversiDlg::HintAvailable() const
{
    return !multiplayerActive && !computerVsComputer && !replayActive && !gameOver &&
           game.board.sideToMove == game.humanSide && game.moveCount > 0;
}

void CReversiDlg::OnHint()
{
    // A second request while one runs, or while its answer is shown, adds nothing.
    if (!HintAvailable() || game.IsHintPending() ||
        IsBoardSquare(boardView->Hint().x, boardView->Hint().y))
        return;
    // A game won with the engine's help is not the player's own: like a
    // change of level, it leaves the statistics and the ranking alone.
    if (!statsExcluded) {
        if (ShowMessageBox(LoadLocalString(1801), LoadLocalString(111),
                           MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        statsExcluded = true;
    }
    game.RequestHint();
}

void CReversiDlg::TakeHint()
{
    EnableGameItem(ID_GAME_HINT, HintAvailable());
    if (!game.hintReady.exchange(false, std::memory_order_acquire))
        return;
    const Move hint = game.hintMove;
    if (HintAvailable() && game.IsLegal(hint.x, hint.y))
        boardView->ShowHint(hint.x, hint.y);
}

void CReversiDlg::DropHint()
{
    game.CancelHint();
    boardView->ClearHint();
}

Move CReversiDlg::HintShown() const
{
    return boardView->Hint();
}
