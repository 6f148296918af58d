#include "engine/ReversiEngine.h"

#include "engine/Bitboard.h"
#include "engine/Evaluation.h"

using namespace Bitboard;

namespace {

struct Child
{
    uint64_t black;
    uint64_t white;
    int square;
};

} // namespace

CReversiEngine::CReversiEngine()
{
    for (int i = 0; i < 48; ++i)
        identityOrder[i] = i;
}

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
    const Discs discs = FromBoard(board);
    const Evaluation::Parts parts =
        board.sideToMove == BlackSide
            ? Evaluation::Evaluate<BlackSide>(discs.black, discs.white, opponentMoveCount)
            : Evaluation::Evaluate<WhiteSide>(discs.black, discs.white, opponentMoveCount);
    return Score{parts.stable, parts.mobility, parts.discs};
}

Score CReversiEngine::FinalScore(const GameBoard& board)
{
    const DiscCounts counts = CountDiscs(board);
    const int32_t difference = counts.black - counts.white;
    return Score{difference, 0, difference};
}

void CReversiEngine::Search(const GameBoard& board, int parentMoveCount, int ply, int depth,
                            bool orderMoves, bool prune, Score alpha, Score beta, Move& bestMove,
                            Score& score)
{
    discsBeforeMobility = swapSecondaryKeys != 0;
    pruning = prune;
    aborted = false;
    const auto pack = [this](const Score& s) {
        return Evaluation::Pack(s.stable, s.mobility, s.discs, discsBeforeMobility);
    };
    const Discs discs = FromBoard(board);
    int bestSquare = -1;
    const int32_t packed =
        board.sideToMove == BlackSide
            ? SearchNode<BlackSide>(discs.black, discs.white, parentMoveCount, depth - ply,
                                    orderMoves, pack(alpha), pack(beta), bestSquare)
            : SearchNode<WhiteSide>(discs.black, discs.white, parentMoveCount, depth - ply,
                                    orderMoves, pack(alpha), pack(beta), bestSquare);
    if (aborted)
        return;
    const Evaluation::Parts parts = Evaluation::Unpack(packed, discsBeforeMobility);
    score = Score{parts.stable, parts.mobility, parts.discs};
    if (bestSquare >= 0)
        bestMove = Move{bestSquare / 8, bestSquare % 8};
}

bool CReversiEngine::Stopped()
{
    if (stopRequested.load(std::memory_order_relaxed))
        aborted = true;
    return aborted;
}

template <int Side>
int32_t CReversiEngine::EvaluatePacked(uint64_t black, uint64_t white, int opponentMoveCount) const
{
    const Evaluation::Parts parts = Evaluation::Evaluate<Side>(black, white, opponentMoveCount);
    return Evaluation::Pack(parts.stable, parts.mobility, parts.discs, discsBeforeMobility);
}

// The nodes one ply above the leaves search in column order and evaluate each
// child where it is made: a leaf's whole work is its evaluation.
template <int Side>
int32_t CReversiEngine::SearchLeaves(uint64_t black, uint64_t white, uint64_t moves, int count,
                                     int32_t alpha, int32_t beta, int& bestSquare)
{
    constexpr int Other = 1 - Side;
    const uint64_t own = Side == BlackSide ? black : white;
    const uint64_t opponent = Side == BlackSide ? white : black;
    int32_t best = Side == BlackSide ? Evaluation::Pack(-65, -65, -65, false)
                                     : Evaluation::Pack(65, 65, 65, false);
    for (; moves != 0; moves &= moves - 1) {
        ++nodeCount;
        if (Stopped())
            return 0;
        const int square = LowestIndex(moves);
        const uint64_t move = uint64_t{1} << square;
        const uint64_t flips = Flips(move, own, opponent);
        const uint64_t newOwn = own | move | flips;
        const uint64_t newOpponent = opponent & ~flips;
        const int32_t value = Side == BlackSide ? EvaluatePacked<Other>(newOwn, newOpponent, count)
                                                : EvaluatePacked<Other>(newOpponent, newOwn, count);
        if (Side == BlackSide ? value > best : value < best) {
            best = value;
            bestSquare = square;
            if (pruning) {
                if (Side == BlackSide && best > alpha) {
                    if (best >= beta)
                        break;
                    alpha = best;
                } else if (Side == WhiteSide && best < beta) {
                    if (best <= alpha)
                        break;
                    beta = best;
                }
            }
        }
    }
    return best;
}

template <int Side>
int32_t CReversiEngine::SearchNode(uint64_t black, uint64_t white, int parentMoveCount,
                                   int remaining, bool orderMoves, int32_t alpha, int32_t beta,
                                   int& bestSquare)
{
    constexpr int Other = 1 - Side;
    ++nodeCount;
    if (Stopped())
        return 0;
    if (remaining == 0)
        return EvaluatePacked<Side>(black, white, parentMoveCount);

    const uint64_t own = Side == BlackSide ? black : white;
    const uint64_t opponent = Side == BlackSide ? white : black;
    const uint64_t moves = LegalMoves(own, opponent);
    if (moves == 0) {
        if (parentMoveCount == 0) {
            const int difference = Count(black) - Count(white);
            return Evaluation::Pack(difference, 0, difference, discsBeforeMobility);
        }
        // A pass uses up one ply; the passing node chooses no move.
        int unused = -1;
        const int32_t value =
            SearchNode<Other>(black, white, 0, remaining - 1, orderMoves, alpha, beta, unused);
        if (Stopped())
            return 0;
        return value;
    }

    const int count = Count(moves);
    if (remaining == 1)
        return SearchLeaves<Side>(black, white, moves, count, alpha, beta, bestSquare);

    // Children in column order; `order` holds their indices sorted by static
    // value, best for the side to move first, equal values in column order.
    std::array<Child, MaxListedMoves> children;
    std::array<int32_t, MaxListedMoves> staticValues;
    std::array<uint8_t, MaxListedMoves> order;
    const bool ordered = orderMoves && remaining > 1;
    int n = 0;
    for (uint64_t rest = moves; rest != 0; rest &= rest - 1, ++n) {
        const int square = LowestIndex(rest);
        const uint64_t move = uint64_t{1} << square;
        const uint64_t flips = Flips(move, own, opponent);
        const uint64_t newOwn = own | move | flips;
        const uint64_t newOpponent = opponent & ~flips;
        children[n] = Side == BlackSide ? Child{newOwn, newOpponent, square}
                                        : Child{newOpponent, newOwn, square};
        int slot = n;
        if (ordered) {
            // Insertion sort, one element at a time: a later child moves in
            // front of an earlier one only when strictly better.
            staticValues[n] = EvaluatePacked<Other>(children[n].black, children[n].white, count);
            while (slot > 0 &&
                   (Side == BlackSide ? staticValues[order[slot - 1]] < staticValues[n]
                                      : staticValues[order[slot - 1]] > staticValues[n])) {
                order[slot] = order[slot - 1];
                --slot;
            }
        }
        order[slot] = static_cast<uint8_t>(n);
    }

    int32_t best = Side == BlackSide ? Evaluation::Pack(-65, -65, -65, false)
                                     : Evaluation::Pack(65, 65, 65, false);
    for (int i = 0; i < n; ++i) {
        const Child& child = children[order[i]];
        int unused = -1;
        const int32_t value = SearchNode<Other>(child.black, child.white, count, remaining - 1,
                                                ordered, alpha, beta, unused);
        if (Stopped())
            return 0;
        if (Side == BlackSide ? value > best : value < best) {
            best = value;
            bestSquare = child.square;
            if (pruning) {
                if (Side == BlackSide && best > alpha) {
                    if (best >= beta)
                        break;
                    alpha = best;
                } else if (Side == WhiteSide && best < beta) {
                    if (best <= alpha)
                        break;
                    beta = best;
                }
            }
        }
    }
    return best;
}
