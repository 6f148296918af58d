#pragma once

#include "Game/GameBoard.h"

#include <random>
#include <vector>

// Positions from random games, every ply of every game, with passes played
// as the rules play them. The games run to the end, so the list holds full
// boards, lines filled early, corners taken and sides without a move.
inline std::vector<GameBoard> RandomGamePositions(unsigned seed, int games)
{
    std::mt19937 random(seed);
    std::vector<GameBoard> positions;
    for (int game = 0; game < games; ++game) {
        GameBoard board = StartPosition(game % 5 == 4);
        for (;;) {
            positions.push_back(board);
            MoveList moves = ListMovesColumnOrder(board);
            if (moves.count == 0) {
                board.sideToMove = 1 - board.sideToMove;
                moves = ListMovesColumnOrder(board);
                if (moves.count == 0)
                    break;
                positions.push_back(board);
            }
            const Move move = moves.moves[random() % moves.count];
            ApplyMove(board, move.x, move.y);
        }
    }
    return positions;
}
