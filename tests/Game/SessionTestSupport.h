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
