/*
 * Evaluates and searches positions directly on the GameBoard, one square at a time; the tests use
 * it as the expected answer for the fast kernels. A score has three keys, compared in order.
 * Stable-disc difference comes first, then mobility and disc difference, in an order set by
 * swapSecondaryKeys. Search is a recursive minimax in which Black maximises and White minimises,
 * with optional move ordering and alpha-beta cut-offs. It calls Evaluate when ply reaches depth,
 * or scores a finished game itself.
 */
#include "ReferenceEngine.h"

#include <algorithm>
#include <array>
#include <cstdlib>

// Example: {2,5,-3} against {2,1,4} gives 1 by default because mobility decides, and -1 when the
// keys are swapped and discs decide.
int CReferenceEngine::CompareScores(const Score& a, const Score& b) const
{
    const auto compare = [](int32_t p, int32_t q) { return p < q ? -1 : (p > q ? 1 : 0); };
    if (int c = compare(a.stable, b.stable))
        return c;
    if (swapSecondaryKeys == 0) {
        if (int c = compare(a.mobility, b.mobility))
            return c;
        return compare(a.discs, b.discs);
    }
    if (int c = compare(a.discs, b.discs))
        return c;
    return compare(a.mobility, b.mobility);
}

Score CReferenceEngine::Evaluate(const GameBoard& board, int opponentMoveCount) const
{
    int mobility = 0;
    int black = 0;
    int white = 0;
    std::array<int, 8> columnCount{};
    std::array<int, 8> rowCount{};
    // Diagonals are indexed by x+y and x-y+7, each running from 0 to 14.
    std::array<int, 15> sumCount{};
    std::array<int, 15> differenceCount{};
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            const int cell = board.At(x, y);
            if (cell == Empty) {
                if (IsLegalMove(board.cells, board.sideToMove, x, y))
                    ++mobility;
                continue;
            }
            (cell == BlackDisc ? black : white) += 1;
            ++columnCount[x];
            ++rowCount[y];
            ++sumCount[x + y];
            ++differenceCount[x - y + 7];
        }
    }

    int stableBlack = 0;
    int stableWhite = 0;
    // With no move here and none in the parent, the game is over, so every disc counts as stable.
    if (opponentMoveCount == 0 && mobility == 0) {
        stableBlack = black;
        stableWhite = white;
    } else {
        const auto diagonalFull = [](const std::array<int, 15>& counts, int k) {
            // Diagonal k holds 8-|k-7| squares, so k=7 has 8 squares and k=0 has one.
            return counts[k] == 8 - std::abs(k - 7);
        };
        const auto columnFull = [&](int x) { return columnCount[x] == 8; };
        const auto rowFull = [&](int y) { return rowCount[y] == 8; };
        std::array<bool, 64> marked{};
        std::array<int, 64> queue{};
        int queueEnd = 0;
        const auto mark = [&](int x, int y) {
            marked[x * 8 + y] = true;
            queue[queueEnd++] = x * 8 + y;
            (board.At(x, y) == BlackDisc ? stableBlack : stableWhite) += 1;
        };
        // A disc whose column, row and both diagonals are full can never be flipped, so these
        // discs seed the spread.
        for (int x = 0; x < 8; ++x) {
            if (!columnFull(x))
                continue;
            for (int y = 0; y < 8; ++y) {
                if (rowFull(y) && diagonalFull(sumCount, x + y) &&
                    diagonalFull(differenceCount, x - y + 7))
                    mark(x, y);
            }
        }
        for (auto [x, y] : {std::pair{0, 0}, std::pair{0, 7}, std::pair{7, 0}, std::pair{7, 7}}) {
            // The marked check stops a corner already seeded by full lines from being counted
            // twice.
            if (board.At(x, y) != Empty && !marked[x * 8 + y])
                mark(x, y);
        }
        const auto heldBy = [&](int x, int y, int colour) {
            return x >= 0 && x < 8 && y >= 0 && y < 8 && board.At(x, y) == colour &&
                   marked[x * 8 + y];
        };
        // On each of the four lines, the disc must be at the board's edge, on a full line, or next
        // to a marked disc of its own colour.
        const auto stableAlongAllLines = [&](int nx, int ny) {
            const int c = board.At(nx, ny);
            const bool onEdge = nx == 0 || nx == 7 || ny == 0 || ny == 7;
            const bool column = ny == 0 || ny == 7 || columnFull(nx) || heldBy(nx, ny - 1, c) ||
                                heldBy(nx, ny + 1, c);
            const bool row =
                nx == 0 || nx == 7 || rowFull(ny) || heldBy(nx - 1, ny, c) || heldBy(nx + 1, ny, c);
            const bool sum = onEdge || diagonalFull(sumCount, nx + ny) ||
                             heldBy(nx + 1, ny - 1, c) || heldBy(nx - 1, ny + 1, c);
            const bool difference = onEdge || diagonalFull(differenceCount, nx - ny + 7) ||
                                    heldBy(nx + 1, ny + 1, c) || heldBy(nx - 1, ny - 1, c);
            return column && row && sum && difference;
        };
        // Breadth-first spread outward from the seeds. Each square is marked at most once, so the
        // 64-entry queue cannot overflow.
        for (int head = 0; head < queueEnd; ++head) {
            const int cx = queue[head] / 8;
            const int cy = queue[head] % 8;
            for (int nx = std::max(cx - 1, 0); nx <= std::min(cx + 1, 7); ++nx) {
                for (int ny = std::max(cy - 1, 0); ny <= std::min(cy + 1, 7); ++ny) {
                    if (board.At(nx, ny) != Empty && !marked[nx * 8 + ny] &&
                        stableAlongAllLines(nx, ny))
                        mark(nx, ny);
                }
            }
        }
    }

    // Stable and disc counts are Black minus White, and mobility is also from Black's side. At the
    // start with White to move, White's 4 moves against a parent count of 3 give 3-4 = -1.
    return Score{stableBlack - stableWhite,
                 board.sideToMove == BlackSide ? mobility - opponentMoveCount
                                               : opponentMoveCount - mobility,
                 black - white};
}

void CReferenceEngine::Search(const GameBoard& board, int parentMoveCount, int ply, int depth,
                              bool orderMoves, bool prune, Score alpha, Score beta, Move& bestMove,
                              Score& score) const
{
    // Only equality stops the search. A call with ply 3 and depth 2 therefore never evaluates and
    // plays on to the end of the game.
    if (ply == depth) {
        score = Evaluate(board, parentMoveCount);
        return;
    }
    const MoveList list = ListMovesColumnOrder(board);
    const int count = list.count;
    if (count == 0) {
        // Passing flips the side and advances the ply with a parent count of 0, so a second pass
        // in a row ends the game. bestMove is not written on this path.
        if (parentMoveCount != 0) {
            GameBoard passed = board;
            passed.sideToMove = 1 - passed.sideToMove;
            Move unused;
            Search(passed, 0, ply + 1, depth, orderMoves, prune, alpha, beta, unused, score);
        } else {
            const DiscCounts discs = CountDiscs(board);
            score = Score{discs.black - discs.white, 0, discs.black - discs.white};
        }
        return;
    }

    std::array<int, 48> order{};
    for (int i = 0; i < count; ++i)
        order[i] = i;
    std::array<GameBoard, 48> children{};
    std::array<Score, 48> staticScores{};
    // There is no ordering when the children are leaves, or past the depth, because ply 3 at depth
    // 2 fails ply < depth-1.
    const bool ordered = orderMoves && ply < depth - 1;
    const bool blackToMove = board.sideToMove == BlackSide;
    if (ordered) {
        for (int i = 0; i < count; ++i) {
            children[i] = board;
            ApplyMove(children[i], list.moves[i].x, list.moves[i].y);
            staticScores[i] = Evaluate(children[i], count);
        }
        // Insertion sort is stable, so equal scores keep column order. Black's best comes first
        // and White's worst.
        for (int i = 1; i < count; ++i) {
            const int key = order[i];
            int j = i - 1;
            while (j >= 0 &&
                   (blackToMove ? CompareScores(staticScores[order[j]], staticScores[key]) < 0
                                : CompareScores(staticScores[order[j]], staticScores[key]) > 0)) {
                order[j + 1] = order[j];
                --j;
            }
            order[j + 1] = key;
        }
    }

    // Only a strictly better child replaces best, so among equal scores the first move in order is
    // kept.
    Score best = blackToMove ? ScoreFloor : ScoreCeiling;
    Move chosen;
    bool cutOff = false;
    for (int i = 0; !cutOff && i < count; ++i) {
        const int k = order[i];
        if (!ordered) {
            children[k] = board;
            ApplyMove(children[k], list.moves[k].x, list.moves[k].y);
        }
        Move unused;
        Score childScore;
        // Passing ordered rather than orderMoves means a node searched without ordering never
        // orders below it.
        Search(children[k], count, ply + 1, depth, ordered, prune, alpha, beta, unused, childScore);
        if (blackToMove && CompareScores(childScore, best) > 0) {
            best = childScore;
            chosen = list.moves[k];
            // Black raises alpha and stops at the first child that reaches beta. White's branch
            // mirrors this with beta and alpha.
            if (prune && CompareScores(best, alpha) > 0) {
                if (CompareScores(best, beta) >= 0)
                    cutOff = true;
                else
                    alpha = best;
            }
        } else if (!blackToMove && CompareScores(childScore, best) < 0) {
            best = childScore;
            chosen = list.moves[k];
            if (prune && CompareScores(best, beta) < 0) {
                if (CompareScores(best, alpha) <= 0)
                    cutOff = true;
                else
                    beta = best;
            }
        }
    }
    bestMove = chosen;
    score = best;
}
