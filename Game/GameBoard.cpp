/*
 * Implements the Reversi rules and the board's text forms on the x*8+y cell layout. IsLegalMove
 * and ApplyMove both rest on Encloses, which walks one of the eight directions over opponent
 * discs. The two move lists call IsLegalMove for each square in different orders. PositionText
 * writes the layout that ParsePosition reads, and BoardDigest hashes that text.
 */
#include "Game/GameBoard.h"

namespace {

constexpr std::string_view ColumnLetters = "ABCDEFGH";

bool OnBoard(int x, int y)
{
    return x >= 0 && x < 8 && y >= 0 && y < 8;
}

int OpponentColour(int ownColour)
{
    return ownColour == BlackDisc ? WhiteDisc : BlackDisc;
}

// Whether the walk from (x, y) in direction (dx, dy) passes at least one
// opponent disc and stops on an own disc.
bool Encloses(const BoardCells& cells, int ownColour, int x, int y, int dx, int dy)
{
    const int opponent = OpponentColour(ownColour);
    int cx = x + dx;
    int cy = y + dy;
    while (OnBoard(cx, cy) && cells[cx * 8 + cy] == opponent) {
        cx += dx;
        cy += dy;
    }
    // If the first step is not an opponent disc, nothing is enclosed. With own Black at (2,3) and
    // direction (1,0), White on (3,3) and Black on (4,3) give true, while Black directly on (3,3)
    // gives false.
    if (!OnBoard(cx, cy) || (cx == x + dx && cy == y + dy))
        return false;
    return cells[cx * 8 + cy] == ownColour;
}

template <bool ReadingOrder> MoveList ListMoves(const GameBoard& board)
{
    MoveList list;
    for (int outer = 0; outer < 8; ++outer) {
        for (int inner = 0; inner < 8; ++inner) {
            // With ReadingOrder the row is the outer loop, so moves come A1, B1, ..., H1, A2.
            // Otherwise they come column by column: A1, A2, ..., A8, B1.
            const int x = ReadingOrder ? inner : outer;
            const int y = ReadingOrder ? outer : inner;
            // No position of Reversi has more than 48 legal moves; the bound
            // only keeps the list from being written past its end.
            if (list.count < MaxListedMoves && IsLegalMove(board.cells, board.sideToMove, x, y))
                list.moves[list.count++] = Move{x, y};
        }
    }
    return list;
}

} // namespace

bool IsValidCells(const BoardCells& cells)
{
    for (int32_t cell : cells) {
        if (cell < Empty || cell > WhiteDisc)
            return false;
    }
    return true;
}

bool IsValidBoard(const GameBoard& board)
{
    return (board.sideToMove == BlackSide || board.sideToMove == WhiteSide) &&
           IsValidCells(board.cells);
}

bool IsLegalMove(const BoardCells& cells, int side, int x, int y)
{
    if (!OnBoard(x, y) || cells[x * 8 + y] != Empty)
        return false;
    // Side 0 plays cell value 1 and side 1 plays 2; the side is not checked here, IsValidBoard
    // checks it.
    const int own = side + 1;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if ((dx != 0 || dy != 0) && Encloses(cells, own, x, y, dx, dy))
                return true;
        }
    }
    return false;
}

void ApplyMove(GameBoard& board, int x, int y)
{
    const int own = board.sideToMove == BlackSide ? BlackDisc : WhiteDisc;
    const int opponent = OpponentColour(own);
    // Encloses looks only at cells beyond (x, y), so setting the placed disc first does not change
    // which lines flip.
    board.At(x, y) = own;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if ((dx == 0 && dy == 0) || !Encloses(board.cells, own, x, y, dx, dy))
                continue;
            // Encloses has seen an own disc at the end of this run, so the walk stops on it
            // without leaving the board.
            for (int cx = x + dx, cy = y + dy; board.At(cx, cy) == opponent; cx += dx, cy += dy)
                board.At(cx, cy) = own;
        }
    }
    // The turn passes even when the opponent has no move; UpdateStatus in the game switches it
    // back in that case.
    board.sideToMove = board.sideToMove == BlackSide ? WhiteSide : BlackSide;
}

MoveList ListMovesReadingOrder(const GameBoard& board)
{
    return ListMoves<true>(board);
}

MoveList ListMovesColumnOrder(const GameBoard& board)
{
    return ListMoves<false>(board);
}

DiscCounts CountDiscs(const GameBoard& board)
{
    DiscCounts counts;
    for (int32_t cell : board.cells) {
        if (cell == BlackDisc)
            ++counts.black;
        else if (cell == WhiteDisc)
            ++counts.white;
    }
    return counts;
}

GameBoard StartPosition(bool alternativeStart)
{
    GameBoard board;
    // Normally White holds D4 and E5 and Black holds D5 and E4. The alternative start swaps D4 and
    // E4, putting each colour in one column.
    board.At(3, 3) = alternativeStart ? BlackDisc : WhiteDisc;
    board.At(3, 4) = BlackDisc;
    board.At(4, 3) = alternativeStart ? WhiteDisc : BlackDisc;
    board.At(4, 4) = WhiteDisc;
    return board;
}

std::optional<Move> ParseSquare(std::string_view text)
{
    if (text.size() != 2)
        return std::nullopt;
    const auto column = ColumnLetters.find(text[0]);
    if (column == std::string_view::npos || text[1] < '1' || text[1] > '8')
        return std::nullopt;
    // The column is the letter's index and the row is the digit minus one: "C5" gives (2, 4).
    return Move{static_cast<int32_t>(column), text[1] - '1'};
}

std::string SquareName(Move move)
{
    if (!OnBoard(move.x, move.y))
        return "??";
    return std::string{ColumnLetters[move.x], static_cast<char>('1' + move.y)};
}

std::optional<GameBoard> ParsePosition(std::string_view text)
{
    // 64 cells, the blank at index 64 and the side to move at index 65.
    if (text.size() != 66 || text[64] != ' ')
        return std::nullopt;
    GameBoard board;
    for (int index = 0; index < 64; ++index) {
        // The index runs along a row first: index 9 is x 1, y 1, which is B2.
        const int x = index % 8;
        const int y = index / 8;
        switch (text[index]) {
        case '-':
            board.At(x, y) = Empty;
            break;
        case 'X':
            board.At(x, y) = BlackDisc;
            break;
        case 'O':
            board.At(x, y) = WhiteDisc;
            break;
        default:
            return std::nullopt;
        }
    }
    if (text[65] == 'X')
        board.sideToMove = BlackSide;
    else if (text[65] == 'O')
        board.sideToMove = WhiteSide;
    else
        return std::nullopt;
    return board;
}

std::string PositionText(const GameBoard& board)
{
    std::string text(66, ' ');
    for (int index = 0; index < 64; ++index) {
        const int32_t cell = board.At(index % 8, index / 8);
        text[index] = cell == BlackDisc ? 'X' : cell == WhiteDisc ? 'O' : '-';
    }
    text[65] = board.sideToMove == BlackSide ? 'X' : 'O';
    return text;
}

std::string BoardDigest(const GameBoard& board)
{
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : PositionText(board)) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text(16, '0');
    // Fills from the right, four bits per digit, so the most significant digit comes first.
    for (int i = 15; i >= 0; --i, hash >>= 4)
        text[static_cast<size_t>(i)] = Digits[hash & 0xf];
    return text;
}
