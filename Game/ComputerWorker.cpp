#include "Game/ComputerWorker.h"

#include "Game/AutoResetEvent.h"
#include "Game/Game.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace {

void HandOver(CGame& game, const ThinkRequest& request, Move move)
{
    if (request.hint) {
        game.hintMove = move;
        game.hintReady.store(true, std::memory_order_release);
    } else {
        game.computerMove = move;
        game.computerMoveReady.store(true, std::memory_order_release);
    }
}

void ChooseMove(CGame& game, const ThinkRequest& request)
{
    CReversiEngine& engine = *game.engine;
    // Stopped before it began: a cancel or the game being destroyed.
    if (engine.stopRequested.load(std::memory_order_acquire))
        return;
    if (game.moveCount == 1) {
        // No search, however high the level: there is nothing to choose.
        HandOver(game, request, game.moves[0]);
    } else if (game.moveCount > 1) {
        engine.swapSecondaryKeys =
            request.randomTieBreak ? static_cast<int32_t>(MillisecondClock() & 1) : 0;
        const GameBoard position = game.board;
        // The level may come from a stored game; a depth below 1 would
        // choose no move at all.
        const int depth = std::clamp(request.depth, 1, 9);
        Move best{-1, -1};
        Score score;
        engine.Search(position, 0, 0, depth, true, true, ScoreFloor, ScoreCeiling, best, score);
        // A stopped search hands over nothing.
        if (!engine.stopRequested.load(std::memory_order_acquire))
            HandOver(game, request, best);
    }
}

} // namespace

void RunComputerWorker(CGame& game, CAutoResetEvent& thinkEvent, CAutoResetEvent& quitEvent)
{
    for (;;) {
        switch (CAutoResetEvent::WaitForAny(thinkEvent, quitEvent)) {
        case 0:
            // A request withdrawn before the worker woke leaves nothing to do.
            if (const std::optional<ThinkRequest> request = game.TakeThinkRequest()) {
                ChooseMove(game, *request);
                game.FinishThinking();
            }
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
