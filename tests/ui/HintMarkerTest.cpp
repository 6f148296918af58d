// The hint's mark on every board the game ships, beside the possible-move
// rings and the last-move marker: it shows, and taking it away leaves the
// square exactly as it was.
#include "BoardTestSupport.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempHome.h"
#include "ui/BoardView.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const QColor HintGold(255, 200, 0);

QImage SquareImage(const CBoardView& view, Move square)
{
    const SquareRect r = view.SquareAt(square.x, square.y);
    const QImage& image = view.BoardImage();
    const qreal ratio = image.devicePixelRatio();
    return image.copy(QRect(QPoint(qRound(r.left * ratio), qRound(r.top * ratio)),
                            QPoint(qRound(r.right * ratio) - 1, qRound(r.bottom * ratio) - 1)));
}

TEST(HintMarker, ShowsOnEveryBoardAndGoesWithoutATrace)
{
    TempHome home;
    MessageBoxRecorder messages;
    setenv("DISCORA_DATA", DISCORA_SOURCE_DATA_DIR, 1);
    GameBoard board = StartPosition(false);
    ApplyMove(board, 3, 2); // D3: White to move, with C3, C5 and E3
    const MoveList next = ListMovesColumnOrder(board);
    const Move hint = next.moves[0];

    for (const char* tile : {"Default.bmp", "Marble.bmp", "Ocean.bmp", "Slate.bmp", "Walnut.bmp"}) {
        SCOPED_TRACE(tile);
        std::string boardName = tile;
        CBoardView view;
        view.SetBoardFileName(boardName);
        view.SetBoardSource([&] { return board; });
        view.SetPossibleMovesUpdater([&] { view.ShowPossibleMoves(&next, true); });
        ASSERT_TRUE(view.LoadBoard());
        view.PaintBoard();
        view.MarkLastMove(3, 2, BlackDisc, false);
        view.Cursor().Set(hint.x, hint.y, true);
        view.RefreshCursor();
        const QImage before = SquareImage(view, hint);

        view.ShowHint(hint.x, hint.y);
        const QImage marked = SquareImage(view, hint);
        EXPECT_EQ(marked.pixelColor(marked.width() / 2, marked.height() / 2), HintGold);
        EXPECT_EQ(view.Hint(), hint);
        // A repaint of the whole board keeps it.
        view.PaintBoard();
        EXPECT_EQ(SquareImage(view, hint), marked);

        view.ClearHint();
        EXPECT_EQ(SquareImage(view, hint), before);
        EXPECT_EQ(view.Hint(), (Move{-1, -1}));
    }
}

} // namespace
