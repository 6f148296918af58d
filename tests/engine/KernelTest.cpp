#include "EngineVectors.h"
#include "KernelSearch.h"
#include "RandomPositions.h"
#include "ReferenceEngine.h"

#include <gtest/gtest.h>

namespace {

class KernelTest : public testing::TestWithParam<KernelCase>
{
};

// Depths 6 and 7 run with the deep vectors (DeepVectorsTest), outside the
// sanitizer builds.
TEST_P(KernelTest, MatchesTheVectorsUpToDepthFive)
{
    const auto vectors = LoadEngineVectors("vectors.txt");
    ASSERT_EQ(vectors.size(), 4200u);
    for (const EngineVector& v : vectors) {
        ASSERT_GT(v.depth, 0) << "malformed vector line: " << v.line;
        if (v.depth > 5)
            continue;
        SearchCall call;
        call.depth = v.depth;
        call.tieBreak = v.tieBreak;
        EXPECT_EQ(KernelSearch(GetParam(), v.board, call), (SearchResult{v.move, v.score}))
            << v.line;
    }
}

// Positions of whole random games, endgames and passes included, with every
// combination of ordering, pruning and tie-break, and the result of the
// search written out on GameBoard for each; worked out once for all kernels.
struct ReferenceCase
{
    GameBoard board;
    SearchCall call;
    SearchResult expected;
};

SearchResult Reference(const GameBoard& board, const SearchCall& call)
{
    CReferenceEngine reference;
    reference.swapSecondaryKeys = call.tieBreak;
    SearchResult result;
    reference.Search(board, call.parentMoveCount, call.ply, call.depth, call.orderMoves, call.prune,
                     call.alpha, call.beta, result.move, result.score);
    return result;
}

const std::vector<ReferenceCase>& RandomGameCases()
{
    static const std::vector<ReferenceCase> cases = [] {
        std::vector<ReferenceCase> list;
        const auto positions = RandomGamePositions(1966, 6);
        for (size_t i = 0; i < positions.size(); ++i) {
            if (ListMovesColumnOrder(positions[i]).count == 0)
                continue;
            for (int depth = 1; depth <= 4; ++depth) {
                for (auto [order, prune] :
                     {std::pair{true, true}, std::pair{false, true}, std::pair{true, false}}) {
                    // Depth 4 only as the game searches, and on every third position.
                    if (depth == 4 && (!order || !prune || i % 3 != 0))
                        continue;
                    SearchCall call;
                    call.depth = depth;
                    call.orderMoves = order;
                    call.prune = prune;
                    call.tieBreak = static_cast<int>(i % 2);
                    list.push_back({positions[i], call, Reference(positions[i], call)});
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
    ASSERT_GT(cases.size(), 500u);
    for (const ReferenceCase& c : cases) {
        ASSERT_EQ(KernelSearch(GetParam(), c.board, c.call), c.expected)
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
        SearchCall call;
        call.parentMoveCount = static_cast<int>(i % 6);
        call.ply = 2;
        call.depth = 6;
        call.orderMoves = i % 3 != 0;
        call.alpha = Score{-2, 1, 0};
        call.beta = Score{3, -4, 2};
        call.tieBreak = static_cast<int>(i % 2);
        ASSERT_EQ(KernelSearch(GetParam(), positions[i], call), Reference(positions[i], call))
            << PositionText(positions[i]);
    }
}

// A call whose ply is already past its depth never reaches the evaluation
// ply: it searches on to the end of the game, without ordering.
TEST_P(KernelTest, CallsPastTheirDepthSearchToTheEnd)
{
    int checked = 0;
    for (const GameBoard& board : RandomGamePositions(5, 6)) {
        const DiscCounts counts = CountDiscs(board);
        if (counts.black + counts.white < 57)
            continue;
        SearchCall call;
        call.parentMoveCount = 1;
        call.ply = 3;
        call.depth = 2;
        call.tieBreak = checked % 2;
        ASSERT_EQ(KernelSearch(GetParam(), board, call), Reference(board, call))
            << PositionText(board);
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelTest, testing::ValuesIn(UsableKernels()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
