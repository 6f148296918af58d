#include "engine/Perft.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The rules' own move list and ApplyMove, counted the slow way, so that the
// rules and the search's bitboards are checked against each other.
uint64_t RulesPerft(const GameBoard& board, int depth)
{
    if (depth == 0)
        return 1;
    const MoveList moves = ListMovesReadingOrder(board);
    if (moves.count == 0) {
        GameBoard passed = board;
        passed.sideToMove = 1 - passed.sideToMove;
        if (ListMovesReadingOrder(passed).count == 0)
            return 1;
        return RulesPerft(passed, depth - 1);
    }
    uint64_t total = 0;
    for (int i = 0; i < moves.count; ++i) {
        GameBoard child = board;
        ApplyMove(child, moves.moves[i].x, moves.moves[i].y);
        total += RulesPerft(child, depth - 1);
    }
    return total;
}

constexpr std::array<uint64_t, 8> StartCounts = {4, 12, 56, 244, 1396, 8200, 55092, 390216};

TEST(PerftTest, CountsFromTheNormalStart)
{
    for (int depth = 1; depth <= 8; ++depth)
        EXPECT_EQ(Perft(StartPosition(false), depth), StartCounts[depth - 1]) << depth;
}

TEST(PerftTest, RulesAgreeWithTheSearchBoards)
{
    for (int depth = 1; depth <= 6; ++depth)
        EXPECT_EQ(RulesPerft(StartPosition(false), depth), StartCounts[depth - 1]) << depth;
    for (int depth = 1; depth <= 6; ++depth)
        EXPECT_EQ(RulesPerft(StartPosition(true), depth), Perft(StartPosition(true), depth))
            << depth;
}

TEST(PerftTest, FinishedGameIsOneLeafAndAPassIsAMove)
{
    // White (to move) has no move; Black's only move, C1, ends the game.
    const auto board = ParsePosition("XO" + std::string(62, '-') + " O");
    ASSERT_TRUE(board.has_value());
    EXPECT_EQ(RulesPerft(*board, 1), 1u);
    EXPECT_EQ(Perft(*board, 1), 1u);
    EXPECT_EQ(Perft(*board, 2), 1u); // pass, then C1 ends the game: one sequence
    EXPECT_EQ(RulesPerft(*board, 2), 1u);
    EXPECT_EQ(Perft(*board, 5), 1u);

    GameBoard full;
    full.cells.fill(BlackDisc);
    EXPECT_EQ(Perft(full, 3), 1u);
}

} // namespace
