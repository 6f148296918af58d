#include "EngineVectors.h"
#include "RandomPositions.h"
#include "ReferenceEngine.h"
#include "engine/Bitboard.h"
#include "engine/Evaluation.h"
#include "engine/SearchKernel.h"

#include <gtest/gtest.h>

namespace {

// The engine runs whichever compiled copy of the search suits the processor;
// each copy must give the written results on its own, so every usable copy
// is checked here directly.
struct KernelCase
{
    const char* name;
    SearchKernel::Outcome (*run)(const SearchKernel::Request&);
};

void PrintTo(const KernelCase& kernel, std::ostream* out)
{
    *out << kernel.name;
}

std::vector<KernelCase> UsableKernels()
{
    std::vector<KernelCase> kernels{{"Baseline", &SearchKernel::RunBaseline}};
#ifdef DISCORA_ENGINE_AVX2_KERNEL
    if (SearchKernel::Avx2Usable())
        kernels.push_back({"Avx2", &SearchKernel::RunAvx2});
#endif
    return kernels;
}

struct Result
{
    Move move{-1, -1};
    Score score{99, 99, 99};
    bool operator==(const Result&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Result& r)
{
    return out << SquareName(r.move) << " " << r.score.stable << "," << r.score.mobility << ","
               << r.score.discs;
}

struct Call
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

class KernelTest : public testing::TestWithParam<KernelCase>
{
protected:
    Result Search(const GameBoard& board, const Call& call)
    {
        const bool swap = call.tieBreak != 0;
        const auto pack = [swap](const Score& s) {
            return Evaluation::Pack(s.stable, s.mobility, s.discs, swap);
        };
        const Bitboard::Discs discs = Bitboard::FromBoard(board);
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
        const SearchKernel::Outcome outcome = GetParam().run(request);
        EXPECT_FALSE(outcome.stopped);
        Result result;
        const Evaluation::Parts parts = Evaluation::Unpack(outcome.score, swap);
        result.score = Score{parts.stable, parts.mobility, parts.discs};
        if (outcome.bestSquare >= 0)
            result.move = Move{outcome.bestSquare / 8, outcome.bestSquare % 8};
        return result;
    }

    static Result Reference(const GameBoard& board, const Call& call)
    {
        CReferenceEngine reference;
        reference.swapSecondaryKeys = call.tieBreak;
        Result result;
        reference.Search(board, call.parentMoveCount, call.ply, call.depth, call.orderMoves,
                         call.prune, call.alpha, call.beta, result.move, result.score);
        return result;
    }

    std::atomic<bool> stop{false};
};

TEST_P(KernelTest, MatchesTheVectorsUpToDepthSeven)
{
    const auto vectors = LoadEngineVectors("vectors.txt");
    ASSERT_EQ(vectors.size(), 4200u);
    for (const EngineVector& v : vectors) {
        ASSERT_GT(v.depth, 0) << "malformed vector line: " << v.line;
        Call call;
        call.depth = v.depth;
        call.tieBreak = v.tieBreak;
        const Result expected{v.move, v.score};
        EXPECT_EQ(Search(v.board, call), expected) << v.line;
    }
}

// Positions of whole random games, endgames and passes included, with every
// combination of ordering, pruning and tie-break, and the result of the
// search written out on GameBoard for each; worked out once for all kernels.
struct ReferenceCase
{
    GameBoard board;
    Call call;
    Result expected;
};

const std::vector<ReferenceCase>& RandomGameCases()
{
    static const std::vector<ReferenceCase> cases = [] {
        std::vector<ReferenceCase> list;
        const auto positions = RandomGamePositions(1966, 12);
        for (size_t i = 0; i < positions.size(); ++i) {
            if (ListMovesColumnOrder(positions[i]).count == 0)
                continue;
            for (int depth = 1; depth <= 4; ++depth) {
                for (auto [order, prune] :
                     {std::pair{true, true}, std::pair{false, true}, std::pair{true, false}}) {
                    if (depth == 4 && !(order && prune))
                        continue;
                    Call call;
                    call.depth = depth;
                    call.orderMoves = order;
                    call.prune = prune;
                    call.tieBreak = static_cast<int>(i % 2);
                    CReferenceEngine reference;
                    reference.swapSecondaryKeys = call.tieBreak;
                    Result expected;
                    reference.Search(positions[i], 0, 0, depth, order, prune, ScoreFloor,
                                     ScoreCeiling, expected.move, expected.score);
                    list.push_back({positions[i], call, expected});
                }
            }
        }
        return list;
    }();
    return cases;
}

TEST_P(KernelTest, AgreesWithTheReferenceOnRandomGames)
{
    const auto& cases = RandomGameCases();
    ASSERT_GT(cases.size(), 1000u);
    for (const ReferenceCase& c : cases) {
        ASSERT_EQ(Search(c.board, c.call), c.expected)
            << PositionText(c.board) << " depth " << c.call.depth << " order " << c.call.orderMoves
            << " prune " << c.call.prune;
    }
}

// Calls that start below the root with a narrow window and a parent move
// count, as the inner nodes of a search see them.
TEST_P(KernelTest, InnerCallsAgreeWithTheReference)
{
    const auto positions = RandomGamePositions(77, 4);
    for (size_t i = 0; i < positions.size(); ++i) {
        Call call;
        call.parentMoveCount = static_cast<int>(i % 6);
        call.ply = 2;
        call.depth = 6;
        call.orderMoves = i % 3 != 0;
        call.alpha = Score{-2, 1, 0};
        call.beta = Score{3, -4, 2};
        call.tieBreak = static_cast<int>(i % 2);
        ASSERT_EQ(Search(positions[i], call), Reference(positions[i], call))
            << PositionText(positions[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelTest, testing::ValuesIn(UsableKernels()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
