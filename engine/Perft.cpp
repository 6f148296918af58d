/*
 * Counts the positions reached after exactly `depth` plies, for checking move generation and
 * flipping together. A side with no move passes, which uses up a ply, and a position where neither
 * side can move counts as one position.
 */
#include "engine/Perft.h"

#include "engine/Bitboard.h"

using namespace Bitboard;

namespace {

uint64_t PerftOwn(uint64_t own, uint64_t opponent, int depth)
{
    if (depth == 0)
        return 1;
    uint64_t moves = LegalMoves(own, opponent);
    if (moves == 0) {
        if (LegalMoves(opponent, own) == 0)
            return 1;
        return PerftOwn(opponent, own, depth - 1);
    }
    // At the last ply each move is one position, so the moves are counted without being played.
    if (depth == 1)
        return static_cast<uint64_t>(Count(moves));
    uint64_t total = 0;
    for (; moves != 0; moves &= moves - 1) {
        const uint64_t move = moves & (~moves + 1);
        const uint64_t flips = Flips(LowestIndex(moves), own, opponent);
        // The sides swap: the mover gains the placed disc and the flipped ones, and the opponent
        // loses the flipped discs.
        total += PerftOwn(opponent & ~flips, own | move | flips, depth - 1);
    }
    return total;
}

} // namespace

uint64_t Perft(const GameBoard& board, int depth)
{
    const Discs discs = FromBoard(board);
    return board.sideToMove == BlackSide ? PerftOwn(discs.black, discs.white, depth)
                                         : PerftOwn(discs.white, discs.black, depth);
}
