#pragma once

#include "Game/Game.h"
#include "Game/GameBoard.h"

#include <chrono>
#include <initializer_list>
#include <string_view>
#include <thread>
#include <utility>

// A board with the given discs on squares named like "A3", empty elsewhere.
inline GameBoard BoardWith(std::initializer_list<std::pair<std::string_view, int32_t>> discs,
                           int32_t sideToMove)
{
    GameBoard board;
    board.sideToMove = sideToMove;
    for (const auto& [square, colour] : discs) {
        const Move move = ParseSquare(square).value();
        board.At(move.x, move.y) = colour;
    }
    return board;
}

// A midgame position whose level-9 search takes well over a tenth of a second,
// long enough to be stopped while it runs.
constexpr const char* DeepPosition =
    "---X-------X-OX--XXXOOO--XOOOO---XXOOX---O-XOX--O---XXX--------X O";

// Puts the game in `position` with the computer to move.
inline void ComputerToMove(CGame& game, const GameBoard& position, int level)
{
    game.SetBoard(position);
    game.humanSide = 1 - game.board.sideToMove;
    game.searchDepth = level;
}

// Waits until the worker hands a move over; false when it did not in time.
inline bool WaitForComputerMove(const CGame& game,
                                std::chrono::seconds limit = std::chrono::seconds(120))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!game.computerMoveReady.load(std::memory_order_acquire)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
