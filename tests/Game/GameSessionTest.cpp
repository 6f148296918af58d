/*
 * Tests the CGame session without running a search: the state after construction and after
 * NewGame, MakeMove with its flips, counts, changed cells and the opponent's move list, and Undo
 * of a player's move together with the replies that followed. It also covers passes and game ends
 * with their status texts, SetBoard, arrow-key steps between legal moves, and the demo record.
 * Most tests play both sides through MakeMove, using moves from the game's own list, and check the
 * public fields directly.
 */
#include "Game/Game.h"

#include "SessionTestSupport.h"
#include "support/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Black's four opening moves in reading order, which the list after a fresh start must hold.
const std::vector<Move> OpeningMoves = {{3, 2}, {2, 3}, {5, 4}, {4, 5}}; // D3 C4 F5 E6

// Copies the first moveCount entries so the lists compare as vectors.
std::vector<Move> ListedMoves(const CGame& game)
{
    return {game.moves.begin(), game.moves.begin() + game.moveCount};
}

std::vector<Move> ReadingOrderMoves(const GameBoard& board)
{
    const MoveList list = ListMovesReadingOrder(board);
    return {list.moves.begin(), list.moves.begin() + list.count};
}

std::string StatusText(const CGame& game)
{
    std::string text;
    game.GetStatusText(text);
    return text;
}

TEST(GameSession, StartsWithTheNormalPositionAtLevelThree)
{
    CGame game;
    EXPECT_EQ(game.board, StartPosition(false));
    // Straight after construction previousBoard is still default-constructed, whereas NewGame and
    // MakeMove set it to the board.
    EXPECT_EQ(game.previousBoard, GameBoard{});
    EXPECT_EQ(game.blackCount, 2);
    EXPECT_EQ(game.whiteCount, 2);
    EXPECT_EQ(ListedMoves(game), OpeningMoves);
    EXPECT_EQ(game.searchDepth, 3);
    EXPECT_EQ(game.humanSide, BlackSide);
    EXPECT_STREQ(game.humanClockText, "00:00");
    EXPECT_EQ(game.status, Playing);
    EXPECT_FALSE(game.computerMoveReady.load());
    EXPECT_FALSE(game.randomTieBreak);
    EXPECT_FALSE(game.recording);
    ASSERT_NE(game.engine, nullptr);
    // Undo answers false when there is no snapshot to go back to.
    EXPECT_FALSE(game.Undo());
}

TEST(GameSession, NewGameUsesTheAlternativeStartWhenAsked)
{
    CGame game;
    game.alternativeStart = true;
    game.NewGame();
    EXPECT_EQ(game.board, StartPosition(true));
    EXPECT_EQ(game.previousBoard, game.board);
    EXPECT_EQ(ListedMoves(game), (std::vector<Move>{{5, 2}, {5, 3}, {5, 4}, {5, 5}}));
    EXPECT_EQ(game.blackCount, 2);
    EXPECT_EQ(game.whiteCount, 2);
}

TEST(GameSession, NewGameClearsTheGameInProgress)
{
    CGame game;
    game.StartRecording();
    ASSERT_TRUE(game.MakeMove(3, 2));
    // White's turn with White as the player: no search to cancel.
    game.humanSide = WhiteSide;
    // Six bytes copies the five characters and the terminating zero.
    std::memcpy(game.humanClockText, "12:34", 6);
    game.computerMoveReady = true;

    game.NewGame();

    EXPECT_EQ(game.board, StartPosition(false));
    EXPECT_EQ(game.previousBoard, game.board);
    EXPECT_EQ(ListedMoves(game), OpeningMoves);
    EXPECT_EQ(game.humanSide, BlackSide);
    EXPECT_STREQ(game.humanClockText, "00:00");
    EXPECT_FALSE(game.computerMoveReady.load());
    EXPECT_EQ(game.status, Playing);
    EXPECT_FALSE(game.recording);
    EXPECT_EQ(game.demoRecord, DemoRecord{});
    EXPECT_FALSE(game.Undo());
}

TEST(GameSession, MoveFlipsUpdatesCountsAndListsTheOpponentsMoves)
{
    CGame game;
    game.NewGame();
    ASSERT_TRUE(game.MakeMove(3, 2)); // D3 encloses D4

    EXPECT_EQ(game.board.At(3, 2), BlackDisc);
    EXPECT_EQ(game.board.At(3, 3), BlackDisc);
    EXPECT_EQ(game.board.sideToMove, WhiteSide);
    EXPECT_EQ(game.blackCount, 4);
    EXPECT_EQ(game.whiteCount, 1);
    EXPECT_EQ(ListedMoves(game), (std::vector<Move>{{2, 2}, {4, 2}, {2, 4}})); // C3 E3 C5
    EXPECT_EQ(game.status, Playing);
    EXPECT_EQ(game.previousBoard, game.board);
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            const bool changed = x == 3 && (y == 2 || y == 3);
            // changedCells is indexed column-major, x * 8 + y, unlike the board's reading order.
            // It holds the new colour of each changed cell and Empty elsewhere; here D3 was placed
            // and D4 flipped.
            EXPECT_EQ(game.changedCells[x * 8 + y], changed ? BlackDisc : Empty)
                << SquareName({x, y});
        }
    }
}

TEST(GameSession, IllegalMoveChangesNothing)
{
    const std::vector<Move> illegal = {
        {3, 3},  // occupied
        {0, 0},  // encloses nothing
        {-1, 2}, // off the board
        {8, 3},  {3, 8}, {2, -1},
    };
    for (const Move& move : illegal) {
        CGame game;
        game.StartRecording();
        ASSERT_TRUE(game.MakeMove(3, 2));
        ASSERT_TRUE(game.MakeMove(2, 2));
        const GameBoard board = game.board;
        const auto changed = game.changedCells;
        const DemoRecord record = game.demoRecord;
        // It is set before the illegal move, so the check below shows the move does not clear it.
        game.computerMoveReady = true;

        EXPECT_FALSE(game.MakeMove(move.x, move.y)) << move.x << "," << move.y;

        EXPECT_EQ(game.board, board);
        EXPECT_EQ(game.changedCells, changed);
        EXPECT_EQ(game.demoRecord, record);
        // After D3 and C3 each side has three discs.
        EXPECT_EQ(game.blackCount, 3);
        EXPECT_EQ(game.whiteCount, 3);
        EXPECT_TRUE(game.computerMoveReady.load());
        // Only the one snapshot of the player's move is there.
        EXPECT_TRUE(game.Undo());
        EXPECT_FALSE(game.Undo());
    }
}

TEST(GameSession, UndoTakesBackThePlayersMoveWithTheComputersReplies)
{
    CGame game;
    const BoardCells beforeFirst = game.board.cells;
    ASSERT_TRUE(game.MakeMove(3, 2));                             // player
    // humanSide is Black by default, so for Undo these White moves count as the computer's
    // replies.
    ASSERT_TRUE(game.MakeMove(game.moves[0].x, game.moves[0].y)); // computer
    const BoardCells beforeSecond = game.board.cells;
    ASSERT_TRUE(game.MakeMove(game.moves[0].x, game.moves[0].y)); // player
    ASSERT_TRUE(game.MakeMove(game.moves[0].x, game.moves[0].y)); // computer
    ASSERT_EQ(game.board.sideToMove, BlackSide);
    // A set computerMove shows that Undo resets it to {-1, -1}.
    game.computerMove = Move{4, 4};
    const GameBoard beforeUndo = game.board;

    // One undo goes back to just before the player's second move and takes the computer's reply
    // with it.
    ASSERT_TRUE(game.Undo());
    EXPECT_EQ(game.board.cells, beforeSecond);
    EXPECT_EQ(game.board.sideToMove, BlackSide);
    // After Undo the move list is rebuilt in reading order.
    EXPECT_EQ(ListedMoves(game), ReadingOrderMoves(game.board));
    EXPECT_EQ(game.computerMove, (Move{-1, -1}));
    EXPECT_EQ(game.previousBoard, game.board);
    for (int i = 0; i < 64; ++i) {
        // A cell emptied by the undo reads 0 like an unchanged one.
        const int32_t expected =
            beforeUndo.cells[i] != game.board.cells[i] ? game.board.cells[i] : 0;
        EXPECT_EQ(game.changedCells[i], expected) << i;
    }

    ASSERT_TRUE(game.Undo());
    EXPECT_EQ(game.board.cells, beforeFirst);
    EXPECT_EQ(ListedMoves(game), OpeningMoves);
    EXPECT_EQ(game.blackCount, 2);
    EXPECT_EQ(game.whiteCount, 2);

    // The first snapshot is used up, so a third undo changes nothing.
    EXPECT_FALSE(game.Undo());
    EXPECT_EQ(game.board.cells, beforeFirst);
}

// One mover colour: its side value, its disc, the opponent's disc, and the statuses expected after
// the pass and at the end.
struct PassCase
{
    int32_t mover;
    int32_t moverColour;
    int32_t otherColour;
    GameStatus passStatus;
    GameStatus endStatus;
};

class GameSessionPass : public testing::TestWithParam<PassCase>
{
};

// The mover holds a corner and encloses one disc beside each of two corners;
// the other side can never enclose a corner, so after the first capture it
// has no move while the mover still has the second.
TEST_P(GameSessionPass, PassGivesTheTurnBackAndEachPlayerMoveKeepsItsSnapshot)
{
    const PassCase& c = GetParam();
    const GameBoard start = BoardWith({{"A1", c.moverColour},
                                       {"A2", c.otherColour},
                                       {"A8", c.moverColour},
                                       {"B8", c.otherColour}},
                                      c.mover);
    CGame game;
    game.humanSide = c.mover;
    game.SetBoard(start);
    // A3 encloses A2 against A1, and C8 encloses B8 against A8.
    ASSERT_EQ(ListedMoves(game), (std::vector<Move>{{0, 2}, {2, 7}})); // A3 C8

    ASSERT_TRUE(game.MakeMove(0, 2));
    EXPECT_EQ(game.status, c.passStatus);
    EXPECT_EQ(StatusText(game), "No move possible.");
    // The opponent has no move after A3, so the turn comes straight back to the mover with the
    // pass status set.
    EXPECT_EQ(game.board.sideToMove, c.mover);
    EXPECT_EQ(ListedMoves(game), (std::vector<Move>{{2, 7}}));
    const BoardCells afterFirst = game.board.cells;

    // The game ends before the board is full: the other side has no disc left.
    ASSERT_TRUE(game.MakeMove(2, 7));
    EXPECT_EQ(game.status, c.endStatus);
    EXPECT_EQ(game.moveCount, 0);

    ASSERT_TRUE(game.Undo());
    EXPECT_EQ(game.board.cells, afterFirst);
    // Undo also sets the finished game's status back to Playing.
    EXPECT_EQ(game.status, Playing);
    ASSERT_TRUE(game.Undo());
    EXPECT_EQ(game.board.cells, start.cells);
    EXPECT_FALSE(game.Undo());
}

INSTANTIATE_TEST_SUITE_P(
    BothSides, GameSessionPass,
    testing::Values(PassCase{BlackSide, BlackDisc, WhiteDisc, WhitePassed, BlackWins},
                    PassCase{WhiteSide, WhiteDisc, BlackDisc, BlackPassed, WhiteWins}),
    [](const testing::TestParamInfo<PassCase>& info) {
        return info.param.mover == BlackSide ? "BlackMoves" : "WhiteMoves";
    });

TEST(GameSession, FinishedPositionsReportTheResult)
{
    struct Case
    {
        int blackDiscs;
        int whiteDiscs;
        GameStatus status;
        const char* text;
    };
    const Case cases[] = {
        {32, 32, Draw, "It's a draw."},
        {33, 31, BlackWins, "Black wins."},
        {31, 33, WhiteWins, "White wins."},
        {5, 0, BlackWins, "Black wins."}, // over before the board is full
        {0, 3, WhiteWins, "White wins."},
    };
    for (const Case& c : cases) {
        GameBoard board;
        // Black fills from index 0 and White from index 63 downwards, so for these counts the two
        // colours never share a cell.
        for (int i = 0; i < c.blackDiscs; ++i)
            board.cells[i] = BlackDisc;
        for (int i = 0; i < c.whiteDiscs; ++i)
            board.cells[63 - i] = WhiteDisc;
        CGame game;
        game.SetBoard(board);
        std::string text;
        // GetStatusText returns the status as well as filling in the text.
        EXPECT_EQ(game.GetStatusText(text), c.status) << c.blackDiscs << ":" << c.whiteDiscs;
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(game.moveCount, 0);
        // Neither side could move: the side to move stays switched.
        EXPECT_EQ(game.board.sideToMove, WhiteSide);
    }
}

TEST(GameSession, StatusTexts)
{
    // Playing gives a template with %s for the side's name, and both pass statuses share one text.
    const std::pair<GameStatus, const char*> cases[] = {
        {Playing, "Waiting for %s to move..."},
        {Draw, "It's a draw."},
        {BlackWins, "Black wins."},
        {WhiteWins, "White wins."},
        {WhitePassed, "No move possible."},
        {BlackPassed, "No move possible."},
    };
    CGame game;
    for (const auto& [status, expected] : cases) {
        // Setting status directly shows that the text depends on the status alone.
        game.status = status;
        std::string text;
        EXPECT_EQ(game.GetStatusText(text), status);
        EXPECT_EQ(text, expected);
    }
}

TEST(GameSession, SetBoardAdoptsThePositionAndItsSideToMove)
{
    CGame game;
    game.NewGame();
    // A stale computerMove shows that SetBoard clears it to {-1, -1}.
    game.computerMove = Move{2, 3};
    GameBoard position = StartPosition(false);
    ApplyMove(position, 3, 2); // D3, White to move

    game.SetBoard(position);

    EXPECT_EQ(game.board, position);
    EXPECT_EQ(game.previousBoard, position);
    EXPECT_EQ(ListedMoves(game), ReadingOrderMoves(position));
    EXPECT_EQ(game.blackCount, 4);
    EXPECT_EQ(game.whiteCount, 1);
    EXPECT_EQ(game.status, Playing);
    EXPECT_EQ(game.computerMove, (Move{-1, -1}));
    for (int i = 0; i < 64; ++i) {
        // Column-major index 3 * 8 + 2 is D3, the placed disc, and 3 * 8 + 3 is D4, the flipped
        // one; both differ from the board SetBoard replaced.
        const bool changed = i == 3 * 8 + 2 || i == 3 * 8 + 3;
        EXPECT_EQ(game.changedCells[i], changed ? BlackDisc : Empty) << i;
    }
}

TEST(GameSession, NextMoveForKeyWalksTheMovesAndWraps)
{
    struct Case
    {
        int key;
        Move from;
        Move expected;
    };
    const Move d3{3, 2}, c4{2, 3}, f5{5, 4}, e6{4, 5}, a1{0, 0}, none{0, 0};
    // Right and Down step forward through the list in reading order, while Left and Up step back,
    // each wrapping at the ends. From a square not in the list they go to the first or the last
    // move. Any other key gives {0, 0}.
    const Case cases[] = {
        {ArrowRight, d3, c4}, {ArrowDown, c4, f5}, {ArrowRight, e6, d3}, // wraps to the first
        {ArrowDown, e6, d3},  {ArrowLeft, c4, d3}, {ArrowUp, f5, c4},
        {ArrowLeft, d3, e6},  {ArrowUp, d3, e6},   // wraps to the last
        {ArrowRight, a1, d3}, {ArrowLeft, a1, e6}, // not a legal move
        {0x0D, d3, none},     {0x24, c4, none},    // not an arrow key
    };
    CGame game;
    for (const Case& c : cases) {
        EXPECT_EQ(game.NextMoveForKey(c.key, c.from.x, c.from.y), c.expected)
            << "key " << c.key << " from " << SquareName(c.from);
    }

    game.SetBoard(BoardWith({{"A1", BlackDisc}}, BlackSide));
    ASSERT_EQ(game.moveCount, 0);
    // With no legal move, every arrow key gives {0, 0}.
    EXPECT_EQ(game.NextMoveForKey(ArrowRight, 3, 2), none);
    EXPECT_EQ(game.NextMoveForKey(ArrowLeft, 3, 2), none);
}

class GameRecording : public testing::TestWithParam<int32_t>
{
};

TEST_P(GameRecording, RecordsEveryMoveAndTheSideThatBegan)
{
    const int32_t firstSide = GetParam();
    CGame game;
    game.StartRecording();
    ASSERT_TRUE(game.recording);
    // The controller lets White begin by handing it the first turn.
    game.board.sideToMove = firstSide;
    // UpdateMoveList rebuilds the list for the new side to move before any move is played.
    game.UpdateMoveList();
    // A non-zero playbackIndex shows that recording moves leaves it at 0.
    game.demoRecord.playbackIndex = 7;

    std::vector<Move> played;
    for (int i = 0; i < 3; ++i) {
        // Any listed move is legal for the side to move, so three moves can be played whichever
        // side began.
        const Move move = game.moves[game.moveCount - 1];
        ASSERT_TRUE(game.MakeMove(move.x, move.y));
        played.push_back(move);
    }

    EXPECT_EQ(game.demoRecord.firstSide, firstSide);
    EXPECT_EQ(game.demoRecord.moveCount, 3);
    EXPECT_EQ(std::vector<Move>(game.demoRecord.moves.begin(), game.demoRecord.moves.begin() + 3),
              played);
    EXPECT_EQ(game.demoRecord.playbackIndex, 0);
}

INSTANTIATE_TEST_SUITE_P(BlackOrWhiteBegins, GameRecording, testing::Values(BlackSide, WhiteSide),
                         [](const testing::TestParamInfo<int32_t>& info) {
                             return info.param == BlackSide ? "Black" : "White";
                         });

TEST(GameRecordingUndo, MovesTakenBackLeaveTheRecord)
{
    CGame game;
    game.StartRecording();
    game.humanSide = BlackSide;
    // Black is the player: one undo takes back Black's last move with the
    // reply that followed it.
    for (const Move move : {Move{3, 2}, Move{2, 2}, Move{1, 2}})
        ASSERT_TRUE(game.MakeMove(move.x, move.y));
    // The fourth move is White's reply, taken from the list.
    ASSERT_TRUE(game.MakeMove(game.moves[0].x, game.moves[0].y));
    ASSERT_EQ(game.demoRecord.moveCount, 4);

    ASSERT_TRUE(game.Undo());
    // Undo takes back Black's B3 together with White's reply and clears the freed record entries
    // to Move{}.
    EXPECT_EQ(game.demoRecord.moveCount, 2);
    EXPECT_EQ(game.demoRecord.moves[2], Move{});
    EXPECT_EQ(game.demoRecord.moves[3], Move{});
    ASSERT_TRUE(game.MakeMove(2, 3));
    EXPECT_EQ(game.demoRecord.moveCount, 3);
    EXPECT_EQ(game.demoRecord.moves[2], (Move{2, 3}));

    ASSERT_TRUE(game.Undo());
    ASSERT_TRUE(game.Undo());
    DemoRecord empty;
    empty.firstSide = BlackSide;
    // Once every player move is undone, the record equals a fresh one apart from firstSide, which
    // stays Black.
    EXPECT_EQ(game.demoRecord, empty);
}

TEST(GameRecordingOff, NothingIsRecorded)
{
    CGame game;
    ASSERT_TRUE(game.MakeMove(3, 2));
    // Without StartRecording, moves leave the record in its default state.
    EXPECT_EQ(game.demoRecord, DemoRecord{});
}

TEST(GameRecordingOff, AFullRecordIsNeverWrittenPastItsEnd)
{
    MessageBoxRecorder boxes;
    CGame game;
    game.StartRecording();
    // Fills the record to capacity, so the next recorded move has no room.
    game.demoRecord.moveCount = DemoRecordMoves;

    // The move itself still succeeds. Only the recording is refused: one Internal Error box is
    // shown and the count stays at capacity.
    EXPECT_TRUE(game.MakeMove(3, 2));

    EXPECT_EQ(game.demoRecord.moveCount, DemoRecordMoves);
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].caption, "Internal Error");
}

} // namespace
