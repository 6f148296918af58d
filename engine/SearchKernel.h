#pragma once

#include <atomic>
#include <cstdint>

// The interface between CReversiEngine and the compiled copies of its search
// (engine/SearchTree.h). Scores travel packed (engine/Evaluation.h).
namespace SearchKernel {

struct Request
{
    uint64_t black = 0;
    uint64_t white = 0;
    int sideToMove = 0;
    int parentMoveCount = 0;
    int remaining = 0; // plies until the positions are evaluated
    bool orderMoves = true;
    bool prune = true;
    bool discsBeforeMobility = false;
    int32_t alpha = 0;
    int32_t beta = 0;
    const std::atomic<bool>* stopRequested = nullptr;
};

struct Outcome
{
    bool stopped = false;
    int32_t score = 0;
    int bestSquare = -1; // -1: no move chosen at the root
    uint64_t nodes = 0;
};

Outcome RunBaseline(const Request& request);
#ifdef DISCORA_ENGINE_AVX2_KERNEL
Outcome RunAvx2(const Request& request);
#endif
// Whether this processor can run RunAvx2 (false when it was not built).
bool Avx2Usable();

// The copy of the search that suits this processor.
Outcome Run(const Request& request);

} // namespace SearchKernel
