// The speed of the search on the shared engine positions:
//   SearchAtDepth/D           one search per iteration, cycling through the
//                             positions (depths 1-7 on positions.txt, 8-9 on
//                             the 60 positions of vectors-deep.txt)
//   LevelNineOnDeepVectors    all depth-9 searches of vectors-deep.txt per
//                             iteration, with their median and worst time,
//                             by the wall clock and in processor time
//   StopDuringLevelNine       time from a stop request to the search's return
#include "Game/GameBoard.h"
#include "engine/Bitboard.h"
#include "engine/Evaluation.h"
#include "engine/ReversiEngine.h"
#include "engine/SearchKernel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

namespace {

// The thread's processor time: on a machine shared with other work it shows
// the search's own cost where the wall clock also shows the waiting.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Case
{
    GameBoard board;
    int depth = 0;
    int tieBreak = 0;
};

std::string DataFile(const char* name)
{
    return std::string(DISCORA_ENGINE_DATA_DIR) + "/" + name;
}

// Positions of positions.txt, or of the vector lines of a vectors file.
std::vector<GameBoard> LoadPositions(const char* name, size_t limit)
{
    std::vector<GameBoard> positions;
    std::ifstream in(DataFile(name));
    std::string line;
    while (positions.size() < limit && std::getline(in, line)) {
        if (auto board = ParsePosition(line.substr(0, 66)))
            positions.push_back(*board);
    }
    return positions;
}

std::vector<Case> LoadDeepCases(int depth)
{
    std::vector<Case> cases;
    std::ifstream in(DataFile("vectors-deep.txt"));
    std::string line;
    while (std::getline(in, line)) {
        int lineDepth = 0;
        int tieBreak = 0;
        const auto board = ParsePosition(line.substr(0, 66));
        if (board && std::sscanf(line.c_str() + 66, "|%d|%d|", &lineDepth, &tieBreak) == 2 &&
            lineDepth == depth)
            cases.push_back({*board, lineDepth, tieBreak});
    }
    return cases;
}

void SearchOnce(CReversiEngine& engine, const GameBoard& board, int depth)
{
    Move move;
    Score score;
    engine.Search(board, 0, 0, depth, true, true, ScoreFloor, ScoreCeiling, move, score);
    benchmark::DoNotOptimize(move);
    benchmark::DoNotOptimize(score);
}

void SearchAtDepth(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    const auto positions =
        depth <= 7 ? LoadPositions("positions.txt", 300) : LoadPositions("vectors-deep.txt", 1000);
    if (positions.empty()) {
        state.SkipWithError("engine positions not found");
        return;
    }
    CReversiEngine engine;
    size_t next = 0;
    for (auto _ : state) {
        SearchOnce(engine, positions[next], depth);
        next = (next + 1) % positions.size();
    }
    state.counters["nodes/s"] =
        benchmark::Counter(static_cast<double>(engine.NodeCount()), benchmark::Counter::kIsRate);
}
BENCHMARK(SearchAtDepth)->DenseRange(1, 9)->Unit(benchmark::kMillisecond);

// Times each depth-9 search of vectors-deep.txt; range(0) 0 uses the engine as
// the game does, 1 forces the copy of the search for any processor.
void LevelNineOnDeepVectors(benchmark::State& state)
{
    const auto cases = LoadDeepCases(9);
    if (cases.empty()) {
        state.SkipWithError("vectors-deep.txt not found");
        return;
    }
    const bool baselineOnly = state.range(0) == 1;
    std::vector<double> times;
    std::vector<double> cpuTimes;
    std::atomic<bool> stop{false};
    for (auto _ : state) {
        for (const Case& c : cases) {
            const double cpuStart = ThreadCpuMs();
            const auto start = std::chrono::steady_clock::now();
            if (baselineOnly) {
                const Bitboard::Discs discs = Bitboard::FromBoard(c.board);
                SearchKernel::Request request;
                request.black = discs.black;
                request.white = discs.white;
                request.sideToMove = c.board.sideToMove;
                request.remaining = c.depth;
                request.discsBeforeMobility = c.tieBreak != 0;
                request.alpha = Evaluation::Pack(-65, -65, -65, false);
                request.beta = Evaluation::Pack(65, 65, 65, false);
                request.stopRequested = &stop;
                benchmark::DoNotOptimize(SearchKernel::RunBaseline(request));
            } else {
                CReversiEngine engine;
                engine.swapSecondaryKeys = c.tieBreak;
                SearchOnce(engine, c.board, c.depth);
            }
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            cpuTimes.push_back(ThreadCpuMs() - cpuStart);
        }
    }
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["worst_ms"] = times.back();
    state.counters["median_cpu_ms"] = cpuTimes[cpuTimes.size() / 2];
    state.counters["worst_cpu_ms"] = cpuTimes.back();
    state.counters["searches"] = static_cast<double>(times.size());
}
BENCHMARK(LevelNineOnDeepVectors)
    ->ArgName("baseline_only")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A level-9 search is stopped after it has run for a while; the time from the
// request to the search's return is what the player waits for.
void StopDuringLevelNine(benchmark::State& state)
{
    const auto cases = LoadDeepCases(9);
    if (cases.empty()) {
        state.SkipWithError("vectors-deep.txt not found");
        return;
    }
    size_t next = 0;
    double worst = 0;
    for (auto _ : state) {
        CReversiEngine engine;
        const GameBoard board = cases[next].board;
        next = (next + 1) % cases.size();
        std::atomic<bool> finished{false};
        std::chrono::steady_clock::time_point returned;
        std::thread searcher([&] {
            SearchOnce(engine, board, 9);
            returned = std::chrono::steady_clock::now();
            finished.store(true, std::memory_order_release);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        const auto requested = std::chrono::steady_clock::now();
        engine.stopRequested.store(true, std::memory_order_release);
        searcher.join();
        const double seconds =
            std::max(0.0, std::chrono::duration<double>(returned - requested).count());
        worst = std::max(worst, seconds * 1000);
        state.SetIterationTime(seconds);
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(StopDuringLevelNine)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(60);

} // namespace

BENCHMARK_MAIN();
