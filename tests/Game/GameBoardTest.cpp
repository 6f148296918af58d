/*
 * Tests the board functions: start positions, move legality, move lists in reading or column
 * order, flips by ApplyMove, disc counts, validity checks, square names, the position text and its
 * digest. Positions are built from row text, with 'X' or 'O' giving the side to move. A Move is
 * (x, y), with x the column counted from A and y the row counted from 1, so (3, 2) is D3.
 */
#include "Game/GameBoard.h"

#include "support/BoardText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Turns the first count entries of a move list into square names, so whole lists compare in one
// expectation.
std::vector<std::string> Names(const MoveList& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.count; ++i)
        names.push_back(SquareName(list.moves[i]));
    return names;
}

TEST(GameBoardTest, NormalStartListsBlackMovesInBothOrders)
{
    const GameBoard board = StartPosition(false);
    EXPECT_EQ(board.sideToMove, BlackSide);
    EXPECT_EQ(board.At(3, 3), WhiteDisc);
    EXPECT_EQ(board.At(3, 4), BlackDisc);
    EXPECT_EQ(board.At(4, 3), BlackDisc);
    EXPECT_EQ(board.At(4, 4), WhiteDisc);
    // Reading order goes row by row, so D3 on row 3 comes before C4 on row 4. Column order goes
    // column by column, so C4 in column C comes before D3.
    EXPECT_EQ(Names(ListMovesReadingOrder(board)),
              (std::vector<std::string>{"D3", "C4", "F5", "E6"}));
    EXPECT_EQ(Names(ListMovesColumnOrder(board)),
              (std::vector<std::string>{"C4", "D3", "E6", "F5"}));
    const DiscCounts counts = CountDiscs(board);
    EXPECT_EQ(counts.black, 2);
    EXPECT_EQ(counts.white, 2);
}

TEST(GameBoardTest, AlternativeStartGivesBlackTheFColumn)
{
    const GameBoard board = StartPosition(true);
    EXPECT_EQ(board.At(3, 3), BlackDisc);
    EXPECT_EQ(board.At(3, 4), BlackDisc);
    EXPECT_EQ(board.At(4, 3), WhiteDisc);
    EXPECT_EQ(board.At(4, 4), WhiteDisc);
    // All four moves are in column F, so both orders give the same list.
    EXPECT_EQ(Names(ListMovesReadingOrder(board)),
              (std::vector<std::string>{"F3", "F4", "F5", "F6"}));
    EXPECT_EQ(Names(ListMovesColumnOrder(board)),
              (std::vector<std::string>{"F3", "F4", "F5", "F6"}));
}

TEST(GameBoardTest, OccupiedOrOutsideSquaresAreNeverLegal)
{
    const GameBoard board = StartPosition(false);
    EXPECT_FALSE(IsLegalMove(board.cells, BlackSide, 3, 3));
    EXPECT_FALSE(IsLegalMove(board.cells, BlackSide, 4, 3));
    // Each pair lies one step off the board on one or both axes.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 3}, {8, 3}, {3, -1}, {3, 8}, {-1, -1}})
        EXPECT_FALSE(IsLegalMove(board.cells, BlackSide, x, y)) << x << "," << y;

    // A square enclosing discs but holding a disc itself stays illegal.
    GameBoard occupied = Position(Rows({"XOOX----", "--------", "--------", "--------", "--------",
                                        "--------", "--------", "--------"},
                                       'X'));
    // D1 and A1 each enclose B1 and C1 against the other, yet both already hold a disc.
    EXPECT_FALSE(IsLegalMove(occupied.cells, BlackSide, 3, 0));
    EXPECT_FALSE(IsLegalMove(occupied.cells, BlackSide, 0, 0));
}

TEST(GameBoardTest, WalkReachingTheEdgeOnOpponentDiscsEnclosesNothing)
{
    // White discs from B1 to H1 with nothing of Black's beyond them.
    const GameBoard board = Position(Rows({"-OOOOOOO", "--------", "--------", "--------",
                                           "--------", "--------", "--------", "--------"},
                                          'X'));
    // The walk east from A1 crosses B1 to H1 and leaves the board without meeting a black disc.
    EXPECT_FALSE(IsLegalMove(board.cells, BlackSide, 0, 0));
    // A gap between opponent discs and an own disc encloses nothing either.
    const GameBoard gap = Position(Rows({"-OO-X---", "--------", "--------", "--------", "--------",
                                         "--------", "--------", "--------"},
                                        'X'));
    // B1 and C1 are followed by the empty D1, so the black disc on E1 beyond the gap does not
    // count.
    EXPECT_FALSE(IsLegalMove(gap.cells, BlackSide, 0, 0));
    // An own disc directly beside the square encloses nothing.
    const GameBoard adjacent = Position(Rows({"-X------", "--------", "--------", "--------",
                                              "--------", "--------", "--------", "--------"},
                                             'X'));
    EXPECT_FALSE(IsLegalMove(adjacent.cells, BlackSide, 0, 0));
}

TEST(GameBoardTest, MoveFlipsEveryEnclosedLineAndNothingElse)
{
    // Black plays D4: it encloses to the west (C4, B4), north-east (E3) and
    // south (D5, D6); the white disc at E4 and the one at E5 are not enclosed.
    GameBoard board = Position(Rows({"--------", "-----X--", "----O---", "XOO-OO--", "---OO---",
                                     "---O----", "---X----", "--------"},
                                    'X'));
    ASSERT_TRUE(IsLegalMove(board.cells, BlackSide, 3, 3));
    // ApplyMove also hands the turn to White, which is why the expected position is built with
    // 'O'.
    ApplyMove(board, 3, 3);
    const GameBoard expected = Position(Rows({"--------", "-----X--", "----X---", "XXXXOO--",
                                              "---XO---", "---X----", "---X----", "--------"},
                                             'O'));
    EXPECT_EQ(board, expected) << PositionText(board);
}

TEST(GameBoardTest, MoveHandsTheTurnOverEvenWhenTheOtherSideCannotMove)
{
    // After Black takes D1 no white disc remains, so White has no move.
    GameBoard board = Position(Rows({"XOO-----", "--------", "--------", "--------", "--------",
                                     "--------", "--------", "--------"},
                                    'X'));
    // D1 (3, 0) encloses B1 and C1 against A1, which flips White's last two discs.
    ASSERT_TRUE(IsLegalMove(board.cells, BlackSide, 3, 0));
    ApplyMove(board, 3, 0);
    EXPECT_EQ(board.sideToMove, WhiteSide);
    // ApplyMove does not pass for White: the turn is White's even with zero moves.
    EXPECT_EQ(ListMovesColumnOrder(board).count, 0);
    EXPECT_EQ(CountDiscs(board).black, 4);
    EXPECT_EQ(CountDiscs(board).white, 0);
}

TEST(GameBoardTest, WhiteMovesUseTheWhiteColour)
{
    GameBoard board = StartPosition(false);
    // C4 flips D4, leaving Black 4 discs and White 1.
    ApplyMove(board, 2, 3); // C4
    EXPECT_EQ(Names(ListMovesReadingOrder(board)), (std::vector<std::string>{"C3", "E3", "C5"}));
    ApplyMove(board, 2, 2); // C3
    // White's C3 flips D4 back along the diagonal towards E5, so the count comes out 3 to 3.
    EXPECT_EQ(board.At(2, 2), WhiteDisc);
    EXPECT_EQ(board.At(3, 3), WhiteDisc);
    EXPECT_EQ(board.sideToMove, BlackSide);
    EXPECT_EQ(CountDiscs(board).black, 3);
    EXPECT_EQ(CountDiscs(board).white, 3);
}

TEST(GameBoardTest, ValidityChecksEveryCellAndTheSide)
{
    GameBoard board = StartPosition(false);
    EXPECT_TRUE(IsValidBoard(board));
    // Sides 2 and -1 fail IsValidBoard. IsValidCells looks at the cells alone, so it still passes.
    board.sideToMove = 2;
    EXPECT_FALSE(IsValidBoard(board));
    EXPECT_TRUE(IsValidCells(board.cells));
    board.sideToMove = -1;
    EXPECT_FALSE(IsValidBoard(board));
    board.sideToMove = WhiteSide;
    // Cell values 3 and -1 both fail. Using the last index, 63, shows that the whole array is
    // checked.
    board.cells[63] = 3;
    EXPECT_FALSE(IsValidBoard(board));
    EXPECT_FALSE(IsValidCells(board.cells));
    board.cells[63] = -1;
    EXPECT_FALSE(IsValidCells(board.cells));
}

TEST(GameBoardTest, SquareNamesAndParsing)
{
    struct Case
    {
        std::string_view text;
        std::optional<Move> move;
    };
    // Only an uppercase letter from A to H followed by exactly one digit from 1 to 8 parses. A
    // lowercase letter, a letter or digit out of range, a missing or extra character and the
    // reversed order all give nullopt.
    const Case cases[] = {
        {"A1", Move{0, 0}},   {"A3", Move{0, 2}},    {"H8", Move{7, 7}},   {"E6", Move{4, 5}},
        {"a1", std::nullopt}, {"I1", std::nullopt},  {"A0", std::nullopt}, {"A9", std::nullopt},
        {"A", std::nullopt},  {"A10", std::nullopt}, {"", std::nullopt},   {"1A", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseSquare(c.text), c.move) << c.text;
        if (c.move) {
            // SquareName is checked as the inverse only for names that parse.
            EXPECT_EQ(SquareName(*c.move), c.text);
        }
    }
}

TEST(GameBoardTest, PositionTextRoundTripsAndRejectsMalformedText)
{
    // The text is 64 cell characters in reading order, a space, then the side to move. In the
    // start position White holds D4 and E5 and Black holds E4 and D5.
    const std::string start = "---------------------------OX------XO--------------------------- X";
    EXPECT_EQ(PositionText(StartPosition(false)), start);
    EXPECT_EQ(ParsePosition(start), StartPosition(false));
    // Reading order: index y*8 + x holds the cell (x, y).
    const GameBoard b2 = Position(std::string(9, '-') + "X" + std::string(54, '-') + " O");
    EXPECT_EQ(b2.At(1, 1), BlackDisc);
    EXPECT_EQ(b2.At(2, 1), Empty);
    EXPECT_EQ(b2.sideToMove, WhiteSide);

    // Rejected in turn: empty text, a missing side letter, a trailing space, a '-' separator, a
    // lowercase or '-' side, a lowercase cell letter, and cells written with '.'.
    const std::string bad[] = {
        "",
        start.substr(0, 65),
        start + " ",
        start.substr(0, 64) + "-X",
        start.substr(0, 64) + " x",
        start.substr(0, 64) + " -",
        "x" + start.substr(1),
        std::string(64, '.') + " X",
    };
    for (const std::string& text : bad)
        EXPECT_FALSE(ParsePosition(text).has_value()) << "'" << text << "'";
}

// The digest is what users compare between copies and builds: pinned to the
// FNV-1a of the position text, and changed by any one cell or the side to move.
TEST(GameBoardTest, DigestIsStableAndTellsEveryCellAndTheSideApart)
{
    const GameBoard start = StartPosition(false);
    // The expected string pins the exact digest, so any change to the text or the hash fails here.
    EXPECT_EQ(BoardDigest(start), "47b76f5fdb7955f3");
    EXPECT_EQ(BoardDigest(StartPosition(false)), BoardDigest(start));

    GameBoard otherSide = start;
    otherSide.sideToMove = WhiteSide;
    EXPECT_NE(BoardDigest(otherSide), BoardDigest(start));
    // Each cell is set to each of its two other values, 64 × 2 = 128 boards, and every one must
    // change the digest.
    for (int index = 0; index < 64; ++index) {
        for (const int32_t cell : {Empty, BlackDisc, WhiteDisc}) {
            if (cell == start.cells[index])
                continue;
            GameBoard changed = start;
            changed.cells[index] = cell;
            EXPECT_NE(BoardDigest(changed), BoardDigest(start)) << index << " " << cell;
        }
    }
}

TEST(GameBoardTest, FullBoardHasNoMovesAndCountsBothColours)
{
    GameBoard board;
    // Black fills indices 0 to 31 (rows 1 to 4) and White rows 5 to 8. With no empty square,
    // neither side has a move.
    for (int i = 0; i < 64; ++i)
        board.cells[i] = i < 32 ? BlackDisc : WhiteDisc;
    EXPECT_EQ(ListMovesReadingOrder(board).count, 0);
    board.sideToMove = WhiteSide;
    EXPECT_EQ(ListMovesColumnOrder(board).count, 0);
    EXPECT_EQ(CountDiscs(board).black, 32);
    EXPECT_EQ(CountDiscs(board).white, 32);
}

} // namespace
