#pragma once

#include "Game/GameBoard.h"
#include "engine/Bitboard.h"
#include "engine/Evaluation.h"
#include "engine/ReversiEngine.h"
#include "engine/SearchKernel.h"

#include <ostream>
#include <vector>

// The engine runs whichever compiled copy of the search suits the processor;
// each copy must give the expected results on its own, so the tests run every
// copy this processor can run, directly.
struct KernelCase
{
    const char* name;
    SearchKernel::Outcome (*run)(const SearchKernel::Request&);
};

inline void PrintTo(const KernelCase& kernel, std::ostream* out)
{
    *out << kernel.name;
}

inline std::vector<KernelCase> UsableKernels()
{
    std::vector<KernelCase> kernels{{"Baseline", &SearchKernel::RunBaseline}};
#ifdef DISCORA_ENGINE_AVX2_KERNEL
    if (SearchKernel::Avx2Usable())
        kernels.push_back({"Avx2", &SearchKernel::RunAvx2});
#endif
    return kernels;
}

struct SearchResult
{
    Move move{-1, -1};
    Score score{99, 99, 99};
    bool operator==(const SearchResult&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SearchResult& r)
{
    return out << SquareName(r.move) << " " << r.score.stable << "," << r.score.mobility << ","
               << r.score.discs;
}

// The arguments of one Search call; the defaults are the worker's root call.
struct SearchCall
{
    int parentMoveCount = 0;
    int ply = 0;
    int depth = 1;
    bool orderMoves = true;
    bool prune = true;
    Score alpha = ScoreFloor;
    Score beta = ScoreCeiling;
    int tieBreak = 0;
};

// Runs one compiled copy of the search as CReversiEngine::Search would.
inline SearchResult KernelSearch(const KernelCase& kernel, const GameBoard& board,
                                 const SearchCall& call)
{
    const bool swap = call.tieBreak != 0;
    const auto pack = [swap](const Score& s) {
        return Evaluation::Pack(s.stable, s.mobility, s.discs, swap);
    };
    const Bitboard::Discs discs = Bitboard::FromBoard(board);
    std::atomic<bool> stop{false};
    SearchKernel::Request request;
    request.black = discs.black;
    request.white = discs.white;
    request.sideToMove = board.sideToMove;
    request.parentMoveCount = call.parentMoveCount;
    request.remaining = call.depth - call.ply;
    request.orderMoves = call.orderMoves;
    request.prune = call.prune;
    request.discsBeforeMobility = swap;
    request.alpha = pack(call.alpha);
    request.beta = pack(call.beta);
    request.stopRequested = &stop;
    const SearchKernel::Outcome outcome = kernel.run(request);
    SearchResult result;
    if (outcome.stopped)
        return result;
    const Evaluation::Parts parts = Evaluation::Unpack(outcome.score, swap);
    result.score = Score{parts.stable, parts.mobility, parts.discs};
    if (outcome.bestSquare >= 0)
        result.move = Move{outcome.bestSquare / 8, outcome.bestSquare % 8};
    return result;
}
