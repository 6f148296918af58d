#include "Game/Game.h"

#include "SessionTestSupport.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace {

// Positions with the move the search chooses for them (tie-break 0).
struct SearchCase
{
    const char* position;
    int depth;
    const char* move;
};

const SearchCase SearchCases[] = {
    {"--X-------XOO----XX------XXOOO--X--XO-----OOX------------------- O", 4, "C5"},
    {"---XO----O-OOO---XOXO-O--XXOOOX-XXOXOX-----OXX------OX---------- X", 3, "C2"},
    {"---XO----O-OOO---XOXO-O--XXOOOX-XXOXOX-----OXX------OX---------- X", 9, "A1"},
    {"-X------OX----X-OOXX-X--OOOXXOX-OXOOXO---XXOOX----XOOOXO--OX---X X", 9, "H6"},
};

GameBoard Parsed(const char* text)
{
    return ParsePosition(text).value();
}

bool IsListed(const CGame& game, Move move)
{
    return std::find(game.moves.begin(), game.moves.begin() + game.moveCount, move) !=
           game.moves.begin() + game.moveCount;
}

TEST(ComputerWorker, HandsOverTheMoveOfTheSearch)
{
    for (const SearchCase& c : SearchCases) {
        CGame game;
        ComputerToMove(game, Parsed(c.position), c.depth);
        game.RequestComputerMove();
        ASSERT_TRUE(WaitForComputerMove(game)) << c.position;
        EXPECT_EQ(SquareName(game.computerMove), c.move) << c.position << " depth " << c.depth;
        EXPECT_EQ(game.engine->swapSecondaryKeys, 0);

        ASSERT_TRUE(game.MakeMove(game.computerMove.x, game.computerMove.y));
        EXPECT_FALSE(game.computerMoveReady.load());
    }
}

TEST(ComputerWorker, OneLegalMoveIsHandedOverWithoutASearch)
{
    // Black's only move is A3, enclosing A2 against the corner.
    const GameBoard position = BoardWith({{"A1", BlackDisc}, {"A2", WhiteDisc}}, BlackSide);
    for (int level : {1, 3, 9}) {
        CGame game;
        ComputerToMove(game, position, level);
        ASSERT_EQ(game.moveCount, 1);
        game.RequestComputerMove();
        ASSERT_TRUE(WaitForComputerMove(game));
        EXPECT_EQ(game.computerMove, (Move{0, 2})) << "level " << level;
        EXPECT_EQ(game.engine->NodeCount(), 0u) << "level " << level;
    }
}

TEST(ComputerWorker, NewGameWhileSearchingDiscardsTheOldMove)
{
    CGame game;
    ComputerToMove(game, Parsed(DeepPosition), 9);
    game.RequestComputerMove();
    ASSERT_TRUE(WaitFor([&] { return game.IsSearching(); }));

    game.NewGame();

    EXPECT_FALSE(game.IsThinking()) << "the search let go of the board before it changed";
    EXPECT_FALSE(game.engine->stopRequested.load()) << "the stop was answered";
    EXPECT_FALSE(game.computerMoveReady.load());
    EXPECT_EQ(game.board, StartPosition(false));
    EXPECT_EQ(game.status, Playing);

    // The search was stopped, not waited for: it left nodes unvisited.
    CReversiEngine whole;
    Move best{-1, -1};
    Score score;
    whole.Search(Parsed(DeepPosition), 0, 0, 9, true, true, ScoreFloor, ScoreCeiling, best, score);
    EXPECT_LT(game.engine->NodeCount(), whole.NodeCount());

    // The new game goes on with the new game's move, never the old one.
    game.humanSide = WhiteSide;
    game.searchDepth = 2;
    game.RequestComputerMove();
    ASSERT_TRUE(WaitForComputerMove(game));
    EXPECT_TRUE(IsListed(game, game.computerMove)) << SquareName(game.computerMove);
    EXPECT_TRUE(game.MakeMove(game.computerMove.x, game.computerMove.y));
}

TEST(ComputerWorker, NewDemoGameStopsASearchForThePlayersColour)
{
    CGame game;
    ComputerToMove(game, Parsed(DeepPosition), 9);
    // Computer against computer: the player's colour is the computer's too.
    game.humanSide = game.board.sideToMove;
    game.randomTieBreak = true;
    game.RequestComputerMove();
    ASSERT_TRUE(WaitFor([&] { return game.IsSearching(); }));

    game.NewGame();

    EXPECT_FALSE(game.computerMoveReady.load());
    EXPECT_EQ(game.board, StartPosition(false));
    game.searchDepth = 2;
    game.RequestComputerMove();
    ASSERT_TRUE(WaitForComputerMove(game));
    EXPECT_TRUE(IsListed(game, game.computerMove)) << SquareName(game.computerMove);
}

// With no move asked for, a new game has nothing to stop: it neither waits for
// an answer nor leaves a stop behind for the next search.
TEST(ComputerWorker, NewGameWithNothingAskedDoesNotWaitForTheWorker)
{
    struct Case
    {
        const char* name;
        void (*before)(CGame& game);
    };
    const Case cases[] = {
        {"the player's turn", [](CGame&) {}},
        {"the computer's turn without a legal move",
         [](CGame& game) {
             game.SetBoard(BoardWith({{"A1", BlackDisc}}, BlackSide));
             game.humanSide = 1 - game.board.sideToMove;
         }},
        {"the player moved, the computer's move not yet asked for",
         [](CGame& game) {
             game.humanSide = BlackSide;
             ASSERT_TRUE(game.MakeMove(3, 2));
             ASSERT_NE(game.board.sideToMove, game.humanSide);
         }},
        {"the computer's move handed over but not yet played",
         [](CGame& game) {
             game.humanSide = WhiteSide;
             game.searchDepth = 2;
             game.RequestComputerMove();
             ASSERT_TRUE(WaitForComputerMove(game));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGame game;
        c.before(game);
        ASSERT_FALSE(game.IsThinking());

        game.NewGame();

        EXPECT_FALSE(game.engine->stopRequested.load()) << "a stop nobody will answer";
        EXPECT_FALSE(game.computerMoveReady.load()) << "the old game's move is thrown away";
        EXPECT_EQ(game.board, StartPosition(false));

        game.humanSide = WhiteSide;
        game.searchDepth = 2;
        game.RequestComputerMove();
        ASSERT_TRUE(WaitForComputerMove(game));
        EXPECT_TRUE(game.MakeMove(game.computerMove.x, game.computerMove.y));
    }
}

// The level menu and the demo switch may change the game's settings while the
// computer thinks; the search goes on with those of its request.
TEST(ComputerWorker, SearchUsesTheLevelAndTieBreakOfItsRequest)
{
    // Level 3 answers C2 here, level 9 A1.
    const SearchCase& shallow = SearchCases[1];
    CGame game;
    ComputerToMove(game, Parsed(shallow.position), shallow.depth);
    game.randomTieBreak = false;
    game.RequestComputerMove();
    game.searchDepth = 9;
    game.randomTieBreak = true;

    ASSERT_TRUE(WaitForComputerMove(game));
    EXPECT_EQ(SquareName(game.computerMove), shallow.move);
    EXPECT_EQ(game.engine->swapSecondaryKeys, 0);
}

TEST(ComputerWorker, ClosingWhileSearchingEndsTheThread)
{
    auto game = std::make_unique<CGame>();
    ComputerToMove(*game, Parsed(DeepPosition), 9);
    game->RequestComputerMove();
    ASSERT_TRUE(WaitFor([&] { return game->IsSearching(); }));
    // A second request waits behind the running search; it must not start
    // another full search once the first one stops.
    game->RequestComputerMove();
    game.reset();
    SUCCEED();
}

TEST(ComputerWorker, TieBreakVariesOnlyInComputerAgainstComputerPlay)
{
    CGame game;
    ComputerToMove(game, StartPosition(false), 1);
    auto searchOnce = [&game] {
        game.computerMoveReady.store(false);
        game.RequestComputerMove();
        EXPECT_TRUE(WaitForComputerMove(game));
        return game.engine->swapSecondaryKeys;
    };

    // The low bit of a millisecond clock: both settings turn up soon.
    game.randomTieBreak = true;
    bool seen[2] = {false, false};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(seen[0] && seen[1]) && std::chrono::steady_clock::now() < deadline) {
        const int32_t swap = searchOnce();
        ASSERT_TRUE(swap == 0 || swap == 1) << swap;
        seen[swap] = true;
    }
    EXPECT_TRUE(seen[0]);
    EXPECT_TRUE(seen[1]);

    game.randomTieBreak = false;
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(searchOnce(), 0) << "search " << i;
}

} // namespace
