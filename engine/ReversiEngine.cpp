/*
 * Connects CReversiEngine's GameBoard and Score view to the bitboard search. Evaluate and Search
 * convert the board into black and white bitboards. Search packs its window into a
 * SearchKernel::Request, runs whichever copy of the search suits the processor, and unpacks the
 * packed result. Node counts accumulate across calls, and a stopped search writes neither the move
 * nor the score.
 */
#include "engine/ReversiEngine.h"

#include "engine/Bitboard.h"
#include "engine/Evaluation.h"
#include "engine/SearchKernel.h"

CReversiEngine::CReversiEngine()
{
    for (int i = 0; i < 48; ++i)
        identityOrder[i] = i;
}

// The order is lexicographic, never a sum: stable discs decide first, then mobility and discs, or
// discs and mobility when swapSecondaryKeys is nonzero. For example, {2,5,1} against {2,3,9} gives
// 1 by default (mobility 5 > 3) but -1 when swapped (discs 1 < 9).
int CReversiEngine::CompareScores(const Score& a, const Score& b) const
{
    if (a.stable != b.stable)
        return a.stable < b.stable ? -1 : 1;
    const int firstA = swapSecondaryKeys ? a.discs : a.mobility;
    const int firstB = swapSecondaryKeys ? b.discs : b.mobility;
    if (firstA != firstB)
        return firstA < firstB ? -1 : 1;
    const int secondA = swapSecondaryKeys ? a.mobility : a.discs;
    const int secondB = swapSecondaryKeys ? b.mobility : b.discs;
    if (secondA != secondB)
        return secondA < secondB ? -1 : 1;
    return 0;
}

Score CReversiEngine::Evaluate(const GameBoard& board, int opponentMoveCount) const
{
    const Bitboard::Discs discs = Bitboard::FromBoard(board);
    // No stable state is kept between calls, so the stable discs are worked out afresh from the
    // bitboards each time.
    const auto stable = Evaluation::StableFromScratch(discs.black, discs.white);
    const Evaluation::Parts parts =
        board.sideToMove == BlackSide
            ? Evaluation::Evaluate<BlackSide>(discs.black, discs.white, stable, opponentMoveCount)
            : Evaluation::Evaluate<WhiteSide>(discs.black, discs.white, stable, opponentMoveCount);
    return Score{parts.stable, parts.mobility, parts.discs};
}

Score CReversiEngine::FinalScore(const GameBoard& board)
{
    // The disc difference fills both the stable and the disc keys and mobility is zero, as the
    // kernel's finished-game value does. For example, 40 black and 24 white give {16,0,16}.
    const DiscCounts counts = CountDiscs(board);
    const int32_t difference = counts.black - counts.white;
    return Score{difference, 0, difference};
}

void CReversiEngine::Search(const GameBoard& board, int parentMoveCount, int ply, int depth,
                            bool orderMoves, bool prune, Score alpha, Score beta, Move& bestMove,
                            Score& score)
{
    // Packing must use the same key order as CompareScores, or packed comparisons would rank
    // scores differently.
    const bool discsBeforeMobility = swapSecondaryKeys != 0;
    const auto pack = [discsBeforeMobility](const Score& s) {
        return Evaluation::Pack(s.stable, s.mobility, s.discs, discsBeforeMobility);
    };
    const Bitboard::Discs discs = Bitboard::FromBoard(board);
    SearchKernel::Request request;
    request.black = discs.black;
    request.white = discs.white;
    request.sideToMove = board.sideToMove == BlackSide ? BlackSide : WhiteSide;
    request.parentMoveCount = parentMoveCount;
    // This can go negative when ply exceeds depth, and the kernel then searches to the end of the
    // game without ordering. For example, ply 3 and depth 5 give 2.
    request.remaining = depth - ply;
    request.orderMoves = orderMoves;
    request.prune = prune;
    request.discsBeforeMobility = discsBeforeMobility;
    request.alpha = pack(alpha);
    request.beta = pack(beta);
    request.stopRequested = &stopRequested;
    const SearchKernel::Outcome outcome = SearchKernel::Run(request);
    nodeCount += outcome.nodes;
    // Returns before touching score or bestMove, so a stopped search leaves the caller's previous
    // values.
    if (outcome.stopped)
        return;
    const Evaluation::Parts parts = Evaluation::Unpack(outcome.score, discsBeforeMobility);
    score = Score{parts.stable, parts.mobility, parts.discs};
    // The kernel reports -1 when the root chose no move, as at a leaf, a pass or a finished game.
    // Otherwise the index is split by 8, so square 19 gives Move{2, 3}.
    if (outcome.bestSquare >= 0)
        bestMove = Move{outcome.bestSquare / 8, outcome.bestSquare % 8};
}
