#pragma once

#include <cstdint>

class CAutoResetEvent;
class CGame;

// The computer-move worker's thread: waits for `thinkEvent` (choose a move for
// game.board and hand it over through computerMove and computerMoveReady) or
// `quitEvent` (return), and nothing else.
void RunComputerWorker(CGame& game, CAutoResetEvent& thinkEvent, CAutoResetEvent& quitEvent);

// A millisecond counter from the steady clock that wraps around at 2^32.
uint32_t MillisecondClock();
