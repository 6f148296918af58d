#pragma once

#include "engine/Bitboard.h"

#include <array>
#include <cstdint>

// The static evaluation on bitboards, and the packed form of a score that the
// search compares with one integer comparison.
namespace Evaluation {
inline namespace DISCORA_ENGINE_ISA {

struct Parts
{
    int stable = 0;
    int mobility = 0;
    int discs = 0;
};

// Each key lies in -65..65, so a byte per key, biased by 128, keeps the
// key-by-key order. The second byte holds whichever of mobility and discs
// the tie-break setting compares first.
constexpr int32_t Pack(int stable, int mobility, int discs, bool discsBeforeMobility)
{
    const int second = discsBeforeMobility ? discs : mobility;
    const int third = discsBeforeMobility ? mobility : discs;
    return ((stable + 128) << 16) | ((second + 128) << 8) | (third + 128);
}

constexpr Parts Unpack(int32_t packed, bool discsBeforeMobility)
{
    const int stable = ((packed >> 16) & 0xFF) - 128;
    const int second = ((packed >> 8) & 0xFF) - 128;
    const int third = (packed & 0xFF) - 128;
    return discsBeforeMobility ? Parts{stable, third, second} : Parts{stable, second, third};
}

// The stable discs of a position with the full lines they rest on.
//
// A disc is marked when it is a seed (on four full lines, or in a corner) or
// when it neighbours a marked disc and is held along each of its four lines
// (by the edge, a full line, or a marked neighbour of its colour on that
// line). That test only gains from further marks, so the marked set is the
// smallest one closed under the rule, whatever the order of discovery; it
// is found here in whole waves. A marked disc can never be turned over, and
// lines only fill up, so after a move the parent's marks stay marked: the
// child's set is found by growing the parent's.
struct StableState
{
    uint64_t fullColumns;
    uint64_t fullRows;
    uint64_t fullSums;        // diagonals x + y
    uint64_t fullDifferences; // diagonals x - y
    uint64_t marked;
    uint64_t frontier; // unmarked cells next to a marked one
};

namespace Detail {

struct LineMasks
{
    std::array<std::array<uint64_t, 4>, 64> lines{}; // column, row, sum, difference
    std::array<uint64_t, 15> sums{};
    std::array<uint64_t, 15> differences{};
};

constexpr LineMasks MakeLineMasks()
{
    LineMasks masks;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            masks.sums[x + y] |= Bitboard::Bit(x, y);
            masks.differences[x - y + 7] |= Bitboard::Bit(x, y);
        }
    }
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            masks.lines[x * 8 + y] = {uint64_t{0xFF} << (8 * x), Bitboard::TopRow << y,
                                      masks.sums[x + y], masks.differences[x - y + 7]};
        }
    }
    return masks;
}

inline constexpr LineMasks Lines = MakeLineMasks();

inline uint64_t FullLines(uint64_t occupied, const std::array<uint64_t, 15>& lines)
{
    uint64_t full = 0;
    for (uint64_t line : lines) {
        if ((occupied & line) == line)
            full |= line;
    }
    return full;
}

#ifdef __AVX2__
// The four lines side by side, one per lane: column, row, diagonal x + y,
// diagonal x - y. A cell's two neighbours on a line are one step of the
// lane's shift away; the masks drop steps that wrap around a column.
struct LineLanes
{
    __m256i step = _mm256_set_epi64x(9, 7, 8, 1);
    __m256i towardsHigher = _mm256_set_epi64x(static_cast<long long>(~Bitboard::TopRow),
                                              static_cast<long long>(~Bitboard::BottomRow), -1,
                                              static_cast<long long>(~Bitboard::TopRow));
    __m256i towardsLower = _mm256_set_epi64x(static_cast<long long>(~Bitboard::BottomRow),
                                             static_cast<long long>(~Bitboard::TopRow), -1,
                                             static_cast<long long>(~Bitboard::BottomRow));

    // Per lane: the cells with a neighbour in `bits` on that lane's line.
    __m256i Near(uint64_t bits) const
    {
        const __m256i v = _mm256_set1_epi64x(static_cast<long long>(bits));
        return _mm256_or_si256(_mm256_and_si256(_mm256_sllv_epi64(v, step), towardsHigher),
                               _mm256_and_si256(_mm256_srlv_epi64(v, step), towardsLower));
    }
};

inline uint64_t AndLanes(__m256i v)
{
    const __m128i half = _mm_and_si128(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    return static_cast<uint64_t>(
        _mm_cvtsi128_si64(_mm_and_si128(half, _mm_unpackhi_epi64(half, half))));
}

// The discs held along all four lines (by the edge, a full line, or a marked
// neighbour of their own colour on that line), given the marks of `s`.
inline uint64_t HeldDiscs(uint64_t black, uint64_t white, const StableState& s)
{
    using namespace Bitboard;
    const LineLanes lanes;
    const __m256i statics =
        _mm256_set_epi64x(static_cast<long long>(Edges | s.fullDifferences),
                          static_cast<long long>(Edges | s.fullSums),
                          static_cast<long long>(LeftColumn | RightColumn | s.fullRows),
                          static_cast<long long>(TopRow | BottomRow | s.fullColumns));
    return (black & AndLanes(_mm256_or_si256(statics, lanes.Near(s.marked & black)))) |
           (white & AndLanes(_mm256_or_si256(statics, lanes.Near(s.marked & white))));
}

inline uint64_t Neighbours(uint64_t bits)
{
    return Bitboard::OrLanes(LineLanes().Near(bits));
}
#else
inline uint64_t HeldDiscs(uint64_t black, uint64_t white, const StableState& s)
{
    using namespace Bitboard;
    const auto held = [&s](uint64_t colour, uint64_t m) {
        return colour & (TopRow | BottomRow | s.fullColumns | Down(m) | Up(m)) &
               (LeftColumn | RightColumn | s.fullRows | Right(m) | Left(m)) &
               (Edges | s.fullSums | DownLeft(m) | UpRight(m)) &
               (Edges | s.fullDifferences | DownRight(m) | UpLeft(m));
    };
    return held(black, s.marked & black) | held(white, s.marked & white);
}

inline uint64_t Neighbours(uint64_t bits)
{
    return Bitboard::Neighbours(bits);
}
#endif

// Marks wave after wave of held discs next to marked ones until none is left.
inline void Spread(uint64_t black, uint64_t white, StableState& s)
{
    for (;;) {
        const uint64_t next = Neighbours(s.marked) & ~s.marked;
        const uint64_t found = HeldDiscs(black, white, s) & next;
        if (found == 0) {
            s.frontier = next;
            return;
        }
        s.marked |= found;
    }
}

// The rare part of an update: new seeds, or changed discs next to marked
// ones. Kept out of line so that the common path stays small.
[[gnu::noinline]] inline void GrowMarks(StableState& s, uint64_t black, uint64_t white,
                                        uint64_t seeds, uint64_t changed)
{
    if (seeds == 0) {
        // Without a new seed only the changed discs can join in the first
        // wave; usually none of them does.
        seeds = HeldDiscs(black, white, s) & changed;
        if (seeds == 0)
            return;
    }
    s.marked |= seeds;
    Spread(black, white, s);
}

} // namespace Detail

inline StableState StableFromScratch(uint64_t black, uint64_t white)
{
    using namespace Bitboard;
    const uint64_t occupied = black | white;
    StableState s{};
    for (int x = 0; x < 8; ++x) {
        if (((occupied >> (8 * x)) & 0xFF) == 0xFF)
            s.fullColumns |= uint64_t{0xFF} << (8 * x);
    }
    for (int y = 0; y < 8; ++y) {
        const uint64_t row = TopRow << y;
        if ((occupied & row) == row)
            s.fullRows |= row;
    }
    s.fullSums = Detail::FullLines(occupied, Detail::Lines.sums);
    s.fullDifferences = Detail::FullLines(occupied, Detail::Lines.differences);
    s.marked = (occupied & Corners) | (s.fullColumns & s.fullRows & s.fullSums & s.fullDifferences);
    if (s.marked != 0)
        Detail::Spread(black, white, s);
    return s;
}

// Updates `s`, the parent's state, to the position after a disc was placed
// on `square` and `flips` turned over; black and white are the discs after
// the move.
inline void StableAfterMove(StableState& s, uint64_t black, uint64_t white, int square,
                            uint64_t flips)
{
    using namespace Bitboard;
    const uint64_t occupied = black | white;
    const auto& lines = Detail::Lines.lines[square];
    uint64_t filled = 0;
    if ((occupied & lines[0]) == lines[0]) {
        s.fullColumns |= lines[0];
        filled |= lines[0];
    }
    if ((occupied & lines[1]) == lines[1]) {
        s.fullRows |= lines[1];
        filled |= lines[1];
    }
    if ((occupied & lines[2]) == lines[2]) {
        s.fullSums |= lines[2];
        filled |= lines[2];
    }
    if ((occupied & lines[3]) == lines[3]) {
        s.fullDifferences |= lines[3];
        filled |= lines[3];
    }
    const uint64_t move = uint64_t{1} << square;
    uint64_t seeds = move & Corners;
    if (filled != 0)
        seeds |= filled & s.fullColumns & s.fullRows & s.fullSums & s.fullDifferences;
    // The rule's outcome changes only for discs that changed colour or
    // gained a full line, and only those next to a marked disc can join.
    const uint64_t changed = (move | flips | filled) & s.frontier & occupied;
    if ((seeds | changed) != 0)
        Detail::GrowMarks(s, black, white, seeds, changed);
}

inline int StableDifference(uint64_t black, uint64_t white, const StableState& s)
{
    return Bitboard::Count(s.marked & black) - Bitboard::Count(s.marked & white);
}

// The static value of a position with `Side` to move, its stable state and
// the number of moves of the side to move; opponentMoveCount is the number of
// moves the side that has just moved had.
template <int Side>
inline Parts Evaluate(uint64_t black, uint64_t white, const StableState& stable, int mobility,
                      int opponentMoveCount)
{
    const int discs = Bitboard::Count(black) - Bitboard::Count(white);
    // With no move on either turn every disc counts as stable.
    const int stableDiscs =
        (opponentMoveCount == 0 && mobility == 0) ? discs : StableDifference(black, white, stable);
    return Parts{stableDiscs,
                 Side == BlackSide ? mobility - opponentMoveCount : opponentMoveCount - mobility,
                 discs};
}

template <int Side>
inline Parts Evaluate(uint64_t black, uint64_t white, const StableState& stable,
                      int opponentMoveCount)
{
    const uint64_t own = Side == BlackSide ? black : white;
    const uint64_t opponent = Side == BlackSide ? white : black;
    return Evaluate<Side>(black, white, stable,
                          Bitboard::Count(Bitboard::LegalMoves(own, opponent)), opponentMoveCount);
}

} // namespace DISCORA_ENGINE_ISA
} // namespace Evaluation
