#pragma once

#include "engine/Bitboard.h"
#include "engine/Evaluation.h"
#include "engine/SearchKernel.h"

#include <algorithm>
#include <array>
#include <limits>

// The search itself, on bitboards with packed scores. It visits exactly the
// nodes of the plain search on GameBoard (tests/engine/ReferenceEngine.cpp) in
// the same order (ordering, tie-breaks, passes and cut-offs alike), so it
// returns the same move and score; only the work per node is less. Included
// by one translation unit per instruction set.
namespace SearchKernel {
inline namespace DISCORA_ENGINE_ISA {

// A board as the search keeps it. No member initialisers: every node keeps
// an array of these on its stack, filled as far as needed.
struct Position
{
    uint64_t black;
    uint64_t white;
    Evaluation::StableState stable;
    uint64_t moves; // of the side to move
    int square;     // the move that led here
};

class CSearchTree
{
public:
    explicit CSearchTree(const Request& request)
        : stopRequested(*request.stopRequested), prune(request.prune),
          discsBeforeMobility(request.discsBeforeMobility)
    {}

    Outcome Run(const Request& request)
    {
        using namespace Bitboard;
        Position root{};
        root.black = request.black;
        root.white = request.white;
        root.stable = Evaluation::StableFromScratch(root.black, root.white);
        Outcome outcome;
        if (request.sideToMove == BlackSide) {
            root.moves = LegalMoves(root.black, root.white);
            outcome.score = Node<BlackSide>(root, request.parentMoveCount, request.remaining,
                                            request.orderMoves, request.alpha, request.beta,
                                            outcome.bestSquare);
        } else {
            root.moves = LegalMoves(root.white, root.black);
            outcome.score = Node<WhiteSide>(root, request.parentMoveCount, request.remaining,
                                            request.orderMoves, request.alpha, request.beta,
                                            outcome.bestSquare);
        }
        outcome.stopped = aborted;
        outcome.nodes = nodes;
        return outcome;
    }

private:
    static constexpr int32_t BlackStart = Evaluation::Pack(-65, -65, -65, false);
    static constexpr int32_t WhiteStart = Evaluation::Pack(65, 65, 65, false);

    // The flag is polled at every node; a relaxed load is enough, since a
    // late stop only costs time.
    bool Stopped()
    {
        if (stopRequested.load(std::memory_order_relaxed))
            aborted = true;
        return aborted;
    }

    // With WithMoves false the child's `moves` are left for the caller.
    template <int Side, bool WithMoves = true>
    static Position AfterMove(const Position& position, int square)
    {
        using namespace Bitboard;
        const uint64_t own = Side == BlackSide ? position.black : position.white;
        const uint64_t opponent = Side == BlackSide ? position.white : position.black;
        const uint64_t move = uint64_t{1} << square;
        const uint64_t flips = Flips(square, own, opponent);
        Position child;
        child.black = Side == BlackSide ? own | move | flips : opponent & ~flips;
        child.white = Side == BlackSide ? opponent & ~flips : own | move | flips;
        child.stable = position.stable;
        Evaluation::StableAfterMove(child.stable, child.black, child.white, square, flips);
        child.square = square;
        if (WithMoves)
            child.moves = OpponentMoves<Side>(child);
        return child;
    }

    template <int Side> static uint64_t OpponentMoves(const Position& child)
    {
        return Side == BlackSide ? Bitboard::LegalMoves(child.white, child.black)
                                 : Bitboard::LegalMoves(child.black, child.white);
    }

    // The static value of `position` with `Side` to move.
    template <int Side> int32_t Evaluate(const Position& position, int opponentMoveCount) const
    {
        const Evaluation::Parts parts =
            Evaluation::Evaluate<Side>(position.black, position.white, position.stable,
                                       Bitboard::Count(position.moves), opponentMoveCount);
        return Evaluation::Pack(parts.stable, parts.mobility, parts.discs, discsBeforeMobility);
    }

    // The largest of the first n keys, read in groups of eight.
    static int32_t LargestKey(const int32_t* keys, int n)
    {
#ifdef __AVX2__
        __m256i top = _mm256_load_si256(reinterpret_cast<const __m256i*>(keys));
        for (int j = 8; j < n; j += 8)
            top = _mm256_max_epi32(top,
                                   _mm256_load_si256(reinterpret_cast<const __m256i*>(keys + j)));
        __m128i half = _mm_max_epi32(_mm256_castsi256_si128(top), _mm256_extracti128_si256(top, 1));
        half = _mm_max_epi32(half, _mm_shuffle_epi32(half, 0x4E));
        half = _mm_max_epi32(half, _mm_shuffle_epi32(half, 0xB1));
        return _mm_cvtsi128_si32(half);
#else
        int32_t top = keys[0];
        for (int j = 1; j < n; ++j)
            top = std::max(top, keys[j]);
        return top;
#endif
    }

    // A child's value against the best so far, with the window's update;
    // returns true on a cut-off. Only a strictly better value replaces the
    // best, so among equal values the one searched first stays.
    template <int Side>
    bool TakeChild(int32_t value, int square, int32_t& best, int& bestSquare, int32_t& alpha,
                   int32_t& beta) const
    {
        if (Side == BlackSide ? value <= best : value >= best)
            return false;
        best = value;
        bestSquare = square;
        if (!prune)
            return false;
        if (Side == BlackSide && best > alpha) {
            if (best >= beta)
                return true;
            alpha = best;
        } else if (Side == WhiteSide && best < beta) {
            if (best <= alpha)
                return true;
            beta = best;
        }
        return false;
    }

    // The nodes one ply above the leaves search in column order and evaluate
    // each child where it is made: a leaf's whole work is its evaluation. A
    // leaf whose leading keys already lose against the best value so far
    // cannot replace it, so the rest of its evaluation is skipped.
    template <int Side>
    int32_t Leaves(const Position& position, uint64_t moves, int count, int32_t alpha, int32_t beta,
                   int& bestSquare)
    {
        using namespace Bitboard;
        int32_t best = Side == BlackSide ? BlackStart : WhiteStart;
        for (; moves != 0; moves &= moves - 1) {
            ++nodes;
            if (Stopped())
                return 0;
            Position child = AfterMove<Side, false>(position, LowestIndex(moves));
            // The parent had moves, so the leaf's stable count is never
            // replaced by its disc count.
            int32_t bound =
                (Evaluation::StableDifference(child.black, child.white, child.stable) + 128) << 16;
            if (discsBeforeMobility)
                bound |= (Count(child.black) - Count(child.white) + 128) << 8;
            if (Side == BlackSide ? (bound | 0xFFFF) <= best : bound >= best)
                continue;
            child.moves = OpponentMoves<Side>(child);
            const int32_t value = Evaluate<1 - Side>(child, count);
            if (TakeChild<Side>(value, child.square, best, bestSquare, alpha, beta))
                break;
        }
        return best;
    }

    template <int Side>
    int32_t Node(const Position& position, int parentMoveCount, int remaining, bool orderMoves,
                 int32_t alpha, int32_t beta, int& bestSquare)
    {
        using namespace Bitboard;
        constexpr int Other = 1 - Side;
        ++nodes;
        if (Stopped())
            return 0;
        if (remaining == 0)
            return Evaluate<Side>(position, parentMoveCount);

        const uint64_t moves = position.moves;
        if (moves == 0) {
            if (parentMoveCount == 0) {
                const int difference = Count(position.black) - Count(position.white);
                return Evaluation::Pack(difference, 0, difference, discsBeforeMobility);
            }
            // A pass uses up one ply; the passing node chooses no move.
            Position passed = position;
            passed.moves = Side == BlackSide ? LegalMoves(position.white, position.black)
                                             : LegalMoves(position.black, position.white);
            int unused = -1;
            const int32_t value =
                Node<Other>(passed, 0, remaining - 1, orderMoves, alpha, beta, unused);
            if (Stopped())
                return 0;
            return value;
        }

        const int count = Count(moves);
        if (remaining == 1)
            return Leaves<Side>(position, moves, count, alpha, beta, bestSquare);

        int32_t best = Side == BlackSide ? BlackStart : WhiteStart;
        // A call below its evaluation ply (remaining < 0) searches to the end
        // of the game without ordering, as the plain search orders only
        // while ply < depth - 1.
        if (!orderMoves || remaining < 0) {
            for (uint64_t rest = moves; rest != 0; rest &= rest - 1) {
                const Position child = AfterMove<Side>(position, LowestIndex(rest));
                int unused = -1;
                const int32_t value =
                    Node<Other>(child, count, remaining - 1, false, alpha, beta, unused);
                if (Stopped())
                    return 0;
                if (TakeChild<Side>(value, child.square, best, bestSquare, alpha, beta))
                    break;
            }
            return best;
        }

        // The children are taken in the order of a stable sort by static
        // value: best for the side to move first, equal values in column
        // order. Each child's key holds its value and its column-order index
        // so that the largest key is always the next child; picking them one
        // by one costs nothing for the children after a cut-off.
        std::array<Position, MaxListedMoves> children;
        alignas(32) std::array<int32_t, MaxListedMoves> keys;
        int n = 0;
        for (uint64_t rest = moves; rest != 0; rest &= rest - 1, ++n) {
            children[n] = AfterMove<Side>(position, LowestIndex(rest));
            const int32_t value = Evaluate<Other>(children[n], count);
            keys[n] = Side == BlackSide ? (value << 6) | (63 - n) : -((value << 6) | n);
        }
        // Unused keys up to the next multiple of 8 never win.
        for (int j = n; j % 8 != 0; ++j)
            keys[j] = std::numeric_limits<int32_t>::min();
        for (int i = 0; i < n; ++i) {
            const int32_t top = LargestKey(keys.data(), n);
            const int k = Side == BlackSide ? 63 - (top & 63) : (-top) & 63;
            keys[k] = std::numeric_limits<int32_t>::min();
            const Position& child = children[k];
            int unused = -1;
            const int32_t value =
                Node<Other>(child, count, remaining - 1, true, alpha, beta, unused);
            if (Stopped())
                return 0;
            if (TakeChild<Side>(value, child.square, best, bestSquare, alpha, beta))
                break;
        }
        return best;
    }

    const std::atomic<bool>& stopRequested;
    const bool prune;
    const bool discsBeforeMobility;
    bool aborted = false;
    uint64_t nodes = 0;
};

} // namespace DISCORA_ENGINE_ISA
} // namespace SearchKernel
