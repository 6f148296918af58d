#pragma once

#include "engine/Bitboard.h"

#include <array>
#include <cstdint>

// The static evaluation on bitboards, and the packed form of a score that the
// search compares with one integer comparison.
namespace Evaluation {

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

namespace Detail {

// Masks of the diagonals x + y = k and x - y + 7 = k, k = 0..14.
constexpr std::array<uint64_t, 15> DiagonalMasks(bool sum)
{
    std::array<uint64_t, 15> masks{};
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y)
            masks[sum ? x + y : x - y + 7] |= Bitboard::Bit(x, y);
    }
    return masks;
}

inline constexpr std::array<uint64_t, 15> SumDiagonals = DiagonalMasks(true);
inline constexpr std::array<uint64_t, 15> DifferenceDiagonals = DiagonalMasks(false);

inline uint64_t FullLines(uint64_t occupied, const std::array<uint64_t, 15>& lines)
{
    uint64_t full = 0;
    for (uint64_t line : lines) {
        if ((occupied & line) == line)
            full |= line;
    }
    return full;
}

// The discs of one colour that are stable along all four lines, given the
// discs marked so far.
inline uint64_t StableCandidates(uint64_t colour, uint64_t markedOfColour, uint64_t vertical,
                                 uint64_t horizontal, uint64_t sumDiagonal,
                                 uint64_t differenceDiagonal)
{
    using namespace Bitboard;
    const uint64_t m = markedOfColour;
    return colour & (vertical | Down(m) | Up(m)) & (horizontal | Right(m) | Left(m)) &
           (sumDiagonal | DownLeft(m) | UpRight(m)) &
           (differenceDiagonal | DownRight(m) | UpLeft(m));
}

} // namespace Detail

// Black's stable discs minus White's. Stability spreads from seeds (discs on
// four full lines, occupied corners) to neighbouring discs that are held along
// every line; since that test only gains from further marks, the discs marked
// do not depend on the order in which they are found, so whole waves are
// marked at once until nothing changes.
inline int StableDifference(uint64_t black, uint64_t white)
{
    using namespace Bitboard;
    const uint64_t occupied = black | white;
    uint64_t fullColumns = 0;
    for (int x = 0; x < 8; ++x) {
        if (((occupied >> (8 * x)) & 0xFF) == 0xFF)
            fullColumns |= uint64_t{0xFF} << (8 * x);
    }
    uint64_t fullRows = 0;
    for (int y = 0; y < 8; ++y) {
        const uint64_t row = TopRow << y;
        if ((occupied & row) == row)
            fullRows |= row;
    }
    uint64_t marked = occupied & Corners;
    if (marked == 0 && (fullColumns == 0 || fullRows == 0))
        return 0;
    const uint64_t fullSums = Detail::FullLines(occupied, Detail::SumDiagonals);
    const uint64_t fullDifferences = Detail::FullLines(occupied, Detail::DifferenceDiagonals);
    marked |= fullColumns & fullRows & fullSums & fullDifferences;
    if (marked == 0)
        return 0;

    const uint64_t vertical = TopRow | BottomRow | fullColumns;
    const uint64_t horizontal = LeftColumn | RightColumn | fullRows;
    const uint64_t sumDiagonal = Edges | fullSums;
    const uint64_t differenceDiagonal = Edges | fullDifferences;
    for (;;) {
        const uint64_t candidates =
            (Detail::StableCandidates(black, marked & black, vertical, horizontal, sumDiagonal,
                                      differenceDiagonal) |
             Detail::StableCandidates(white, marked & white, vertical, horizontal, sumDiagonal,
                                      differenceDiagonal)) &
            ~marked & Neighbours(marked);
        if (candidates == 0)
            break;
        marked |= candidates;
    }
    return Count(marked & black) - Count(marked & white);
}

// The static value of a position with `side` to move; opponentMoveCount is
// the number of moves the side that has just moved had.
template <int Side> inline Parts Evaluate(uint64_t black, uint64_t white, int opponentMoveCount)
{
    const uint64_t own = Side == BlackSide ? black : white;
    const uint64_t opponent = Side == BlackSide ? white : black;
    const int mobility = Bitboard::Count(Bitboard::LegalMoves(own, opponent));
    const int discs = Bitboard::Count(black) - Bitboard::Count(white);
    const int stable =
        (opponentMoveCount == 0 && mobility == 0) ? discs : StableDifference(black, white);
    return Parts{stable,
                 Side == BlackSide ? mobility - opponentMoveCount : opponentMoveCount - mobility,
                 discs};
}

} // namespace Evaluation
