// Draws a board in play with the game's own tile, as the player sees it, and
// keeps the picture (build folder, artifacts/board.png) for the documentation.
#include "support/MessageBoxRecorder.h"
#include "support/TempHome.h"
#include "ui/BoardView.h"

#include <QDir>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

TEST(BoardScreenshot, BoardWithDiscsMarkerRingsAndCursor)
{
    TempHome home;
    MessageBoxRecorder messages;
    setenv("DISCORA_DATA", DISCORA_SOURCE_DATA_DIR, 0); // also when run by hand
    uint32_t now = 1000;
    CBoardView view(nullptr, [&] { return now; });

    // A game some moves in, each move the third legal one where there are three.
    GameBoard board = StartPosition(false);
    Move last{};
    for (int turn = 0; turn < 14; ++turn) {
        const MoveList moves = ListMovesColumnOrder(board);
        ASSERT_GT(moves.count, 0);
        last = moves.moves[std::min(2, moves.count - 1)];
        ApplyMove(board, last.x, last.y);
    }
    const MoveList next = ListMovesColumnOrder(board);
    view.SetBoardSource([&] { return board; });
    view.SetPossibleMovesUpdater([&] { view.ShowPossibleMoves(&next, true); });

    ASSERT_TRUE(view.LoadBoard()) << "the game's own Default.bmp";
    view.MarkLastMove(last.x, last.y, board.At(last.x, last.y), false);
    view.Cursor().Set(6, 1, true);
    const QImage shot = view.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(8 * view.SquareSize(), 8 * view.SquareSize()));

    const QString folder = QStringLiteral(DISCORA_ARTIFACT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(shot.save(folder + "/board.png"));
}

} // namespace
