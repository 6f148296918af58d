#include "Game/ComputerWorker.h"

#include "Game/AutoResetEvent.h"
#include "Game/Game.h"

#include <algorithm>
#include <chrono>

namespace {

void ChooseMove(CGame& game)
{
    CReversiEngine& engine = *game.engine;
    // The stop flag is cleared when a move is requested, not here: a stop given
    // before the worker woke (a new game right after the request, or the
    // window closing) must not be lost, or the old game's move would arrive
    // after the new game began.
    if (!engine.stopRequested.load(std::memory_order_acquire)) {
        if (game.moveCount == 1) {
            // No search, however high the level: there is nothing to choose.
            game.computerMove = game.moves[0];
            game.computerMoveReady.store(true, std::memory_order_release);
        } else if (game.moveCount > 1) {
            engine.swapSecondaryKeys =
                game.randomTieBreak ? static_cast<int32_t>(MillisecondClock() & 1) : 0;
            const GameBoard position = game.board;
            // The level may come from a stored game; a depth below 1 would
            // choose no move at all.
            const int depth = std::clamp(game.searchDepth, 1, 9);
            Move best{-1, -1};
            Score score;
            engine.Search(position, 0, 0, depth, true, true, ScoreFloor, ScoreCeiling, best, score);
            if (!engine.stopRequested.load(std::memory_order_acquire)) {
                game.computerMove = best;
                game.computerMoveReady.store(true, std::memory_order_release);
            }
        }
    }
    // The acknowledgement CancelThinking waits for; released after the last
    // read of the board, so the window may change it once it sees this.
    engine.stopRequested.store(false, std::memory_order_release);
}

} // namespace

void RunComputerWorker(CGame& game, CAutoResetEvent& thinkEvent, CAutoResetEvent& quitEvent)
{
    for (;;) {
        switch (CAutoResetEvent::WaitForAny(thinkEvent, quitEvent)) {
        case 0:
            ChooseMove(game);
            break;
        case 1:
            return;
        default:
            break;
        }
    }
}

uint32_t MillisecondClock()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}
