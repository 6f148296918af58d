#pragma once

#include "Game/GameBoard.h"
#include "engine/InstructionSet.h"

#include <array>
#include <cstdint>
#ifdef __AVX2__
#include <immintrin.h>
#endif

// The search's own form of a board: one bit per cell at the cell's index
// x*8 + y, so ascending bit order is the column order (A1, A2, ..., H8) that
// the search's tie-breaks follow. Moving one row down is a shift by 1, one
// column right a shift by 8.
namespace Bitboard {
inline namespace DISCORA_ENGINE_ISA {

constexpr uint64_t TopRow = 0x0101010101010101ULL;    // y = 0
constexpr uint64_t BottomRow = 0x8080808080808080ULL; // y = 7
constexpr uint64_t LeftColumn = 0x00000000000000FFULL;
constexpr uint64_t RightColumn = 0xFF00000000000000ULL;
constexpr uint64_t Edges = TopRow | BottomRow | LeftColumn | RightColumn;
constexpr uint64_t Corners = 0x8100000000000081ULL;

constexpr uint64_t Bit(int x, int y)
{
    return uint64_t{1} << (x * 8 + y);
}

// Population count: the processor's instruction where this copy may use it,
// else arithmetic (the library call the compiler would make is slower).
constexpr int Count(uint64_t bits)
{
#ifdef __POPCNT__
    return __builtin_popcountll(bits);
#else
    bits = bits - ((bits >> 1) & 0x5555555555555555ULL);
    bits = (bits & 0x3333333333333333ULL) + ((bits >> 2) & 0x3333333333333333ULL);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((bits * 0x0101010101010101ULL) >> 56);
#endif
}

constexpr int LowestIndex(uint64_t bits)
{
    return __builtin_ctzll(bits);
}

// One step in each of the eight directions; bits that would wrap into the
// next column are dropped.
constexpr uint64_t Down(uint64_t b)
{
    return (b << 1) & ~TopRow;
}
constexpr uint64_t Up(uint64_t b)
{
    return (b >> 1) & ~BottomRow;
}
constexpr uint64_t Right(uint64_t b)
{
    return b << 8;
}
constexpr uint64_t Left(uint64_t b)
{
    return b >> 8;
}
constexpr uint64_t DownRight(uint64_t b)
{
    return (b << 9) & ~TopRow;
}
constexpr uint64_t UpRight(uint64_t b)
{
    return (b << 7) & ~BottomRow;
}
constexpr uint64_t DownLeft(uint64_t b)
{
    return (b >> 7) & ~TopRow;
}
constexpr uint64_t UpLeft(uint64_t b)
{
    return (b >> 9) & ~BottomRow;
}

constexpr uint64_t Neighbours(uint64_t b)
{
    return Down(b) | Up(b) | Right(b) | Left(b) | DownRight(b) | UpRight(b) | DownLeft(b) |
           UpLeft(b);
}

// Moves along one direction, shifting left (`Shift` > 0) or right by
// |Shift|: runs of opponent discs grow from own discs in doubling steps. The
// caller masks `opponent` so that no run wraps from one column to the next.
template <int Shift> constexpr uint64_t StepBy(uint64_t b, int times)
{
    return Shift > 0 ? b << (Shift * times) : b >> (-Shift * times);
}

template <int Shift> constexpr uint64_t MovesAlong(uint64_t own, uint64_t opponent, uint64_t empty)
{
    uint64_t run = StepBy<Shift>(own, 1) & opponent;
    run |= StepBy<Shift>(run, 1) & opponent;
    const uint64_t pairs = opponent & StepBy<Shift>(opponent, 1);
    run |= StepBy<Shift>(run, 2) & pairs;
    run |= StepBy<Shift>(run, 2) & pairs;
    return StepBy<Shift>(run, 1) & empty;
}

// The empty cells where `own` encloses at least one disc of `opponent`.
#ifdef __AVX2__
inline uint64_t OrLanes(__m256i v)
{
    const __m128i half = _mm_or_si128(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    return static_cast<uint64_t>(
        _mm_cvtsi128_si64(_mm_or_si128(half, _mm_unpackhi_epi64(half, half))));
}

// The four directions and their opposites side by side in the four lanes.
inline uint64_t LegalMoves(uint64_t own, uint64_t opponent)
{
    const __m256i shift = _mm256_set_epi64x(7, 9, 8, 1);
    const __m256i shift2 = _mm256_add_epi64(shift, shift);
    const __m256i p = _mm256_set1_epi64x(static_cast<long long>(own));
    const __m256i o = _mm256_and_si256(
        _mm256_set1_epi64x(static_cast<long long>(opponent)),
        _mm256_set_epi64x(0x7E7E7E7E7E7E7E7ELL, 0x7E7E7E7E7E7E7E7ELL, -1, 0x7E7E7E7E7E7E7E7ELL));
    __m256i up = _mm256_and_si256(o, _mm256_sllv_epi64(p, shift));
    __m256i down = _mm256_and_si256(o, _mm256_srlv_epi64(p, shift));
    up = _mm256_or_si256(up, _mm256_and_si256(o, _mm256_sllv_epi64(up, shift)));
    down = _mm256_or_si256(down, _mm256_and_si256(o, _mm256_srlv_epi64(down, shift)));
    const __m256i pairsUp = _mm256_and_si256(o, _mm256_sllv_epi64(o, shift));
    const __m256i pairsDown = _mm256_srlv_epi64(pairsUp, shift);
    up = _mm256_or_si256(up, _mm256_and_si256(pairsUp, _mm256_sllv_epi64(up, shift2)));
    down = _mm256_or_si256(down, _mm256_and_si256(pairsDown, _mm256_srlv_epi64(down, shift2)));
    up = _mm256_or_si256(up, _mm256_and_si256(pairsUp, _mm256_sllv_epi64(up, shift2)));
    down = _mm256_or_si256(down, _mm256_and_si256(pairsDown, _mm256_srlv_epi64(down, shift2)));
    const __m256i moves =
        _mm256_or_si256(_mm256_sllv_epi64(up, shift), _mm256_srlv_epi64(down, shift));
    return OrLanes(moves) & ~(own | opponent);
}
#else
constexpr uint64_t LegalMoves(uint64_t own, uint64_t opponent)
{
    const uint64_t empty = ~(own | opponent);
    // Steps with a row component must not carry a run past row 1 or row 8.
    const uint64_t inner = opponent & ~(TopRow | BottomRow);
    return MovesAlong<1>(own, inner, empty) | MovesAlong<-1>(own, inner, empty) |
           MovesAlong<8>(own, opponent, empty) | MovesAlong<-8>(own, opponent, empty) |
           MovesAlong<9>(own, inner, empty) | MovesAlong<-9>(own, inner, empty) |
           MovesAlong<7>(own, inner, empty) | MovesAlong<-7>(own, inner, empty);
}
#endif

namespace Detail {

// The cells from a square (exclusive) to the edge in each direction; the
// first four directions run towards higher cell indices.
struct Rays
{
    std::array<std::array<uint64_t, 8>, 64> cells{};
};

constexpr Rays MakeRays()
{
    constexpr int dx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    constexpr int dy[8] = {1, 0, 1, -1, -1, 0, -1, 1};
    Rays rays;
    for (int square = 0; square < 64; ++square) {
        for (int d = 0; d < 8; ++d) {
            int x = square / 8 + dx[d];
            int y = square % 8 + dy[d];
            for (; x >= 0 && x < 8 && y >= 0 && y < 8; x += dx[d], y += dy[d])
                rays.cells[square][d] |= Bit(x, y);
        }
    }
    return rays;
}

inline constexpr Rays RayTable = MakeRays();

} // namespace Detail

#ifdef __AVX2__
// The discs of `opponent` that a disc of `own` placed on `square` turns
// over. Along each ray the first cell that is not an opponent disc decides:
// an own disc there encloses everything before it. The four rays towards
// higher cell indices share one vector, the four towards lower ones another.
inline uint64_t Flips(int square, uint64_t own, uint64_t opponent)
{
    const auto* rays = reinterpret_cast<const __m256i*>(Detail::RayTable.cells[square].data());
    const __m256i up = _mm256_loadu_si256(rays);
    const __m256i down = _mm256_loadu_si256(rays + 1);
    const __m256i p = _mm256_set1_epi64x(static_cast<long long>(own));
    const __m256i o = _mm256_set1_epi64x(static_cast<long long>(opponent));
    const __m256i zero = _mm256_setzero_si256();

    // Upwards the first blocker is the lowest bit.
    const __m256i upBlockers = _mm256_andnot_si256(o, up);
    const __m256i upFirst = _mm256_and_si256(upBlockers, _mm256_sub_epi64(zero, upBlockers));
    const __m256i upOpen = _mm256_cmpeq_epi64(_mm256_and_si256(upFirst, p), zero);
    const __m256i upFlips = _mm256_andnot_si256(
        upOpen, _mm256_and_si256(up, _mm256_add_epi64(upFirst, _mm256_set1_epi64x(-1))));

    // Downwards the blockers are smeared along the ray, one, two and four
    // steps, to find everything from the first blocker on.
    const __m256i step = _mm256_set_epi64x(7, 9, 8, 1);
    __m256i beyond = _mm256_andnot_si256(o, down);
    beyond = _mm256_or_si256(beyond, _mm256_srlv_epi64(beyond, step));
    beyond = _mm256_or_si256(beyond, _mm256_srlv_epi64(beyond, _mm256_add_epi64(step, step)));
    beyond = _mm256_or_si256(beyond, _mm256_srlv_epi64(beyond, _mm256_slli_epi64(step, 2)));
    beyond = _mm256_and_si256(beyond, down);
    const __m256i downFirst = _mm256_andnot_si256(_mm256_srlv_epi64(beyond, step), beyond);
    const __m256i downOpen = _mm256_cmpeq_epi64(_mm256_and_si256(downFirst, p), zero);
    const __m256i downFlips = _mm256_andnot_si256(downOpen, _mm256_andnot_si256(beyond, down));

    return OrLanes(_mm256_or_si256(upFlips, downFlips));
}
#else
// The discs of `opponent` that a disc of `own` placed on `square` turns
// over. Along each ray the first cell that is not an opponent disc decides:
// an own disc there encloses everything before it. Branch-free, since
// whether a ray encloses is as good as random.
inline uint64_t Flips(int square, uint64_t own, uint64_t opponent)
{
    const auto& rays = Detail::RayTable.cells[square];
    uint64_t flips = 0;
    for (int d = 0; d < 4; ++d) {
        const uint64_t ray = rays[d];
        const uint64_t blockers = ray & ~opponent;
        const uint64_t first = blockers & (~blockers + 1);
        const uint64_t encloses = uint64_t{0} - ((first & own) != 0);
        flips |= ray & (first - 1) & encloses;
    }
    for (int d = 4; d < 8; ++d) {
        const uint64_t ray = rays[d];
        // The extra bit 0 keeps the count of leading zeros defined; it is
        // never an own disc on the ray when the ray is all opponent discs.
        const uint64_t blockers = (ray & ~opponent) | 1;
        const uint64_t first = uint64_t{1} << (63 - __builtin_clzll(blockers));
        const uint64_t encloses = uint64_t{0} - ((first & own & ray) != 0);
        flips |= ray & ~((first << 1) - 1) & encloses;
    }
    return flips;
}
#endif

struct Discs
{
    uint64_t black = 0;
    uint64_t white = 0;
};

inline Discs FromBoard(const GameBoard& board)
{
    Discs discs;
    for (int index = 0; index < 64; ++index) {
        if (board.cells[index] == BlackDisc)
            discs.black |= uint64_t{1} << index;
        else if (board.cells[index] == WhiteDisc)
            discs.white |= uint64_t{1} << index;
    }
    return discs;
}

} // namespace DISCORA_ENGINE_ISA
} // namespace Bitboard
