// Loading the tile, drawing discs, the marker and the rings, hit tests and the
// keyboard cursor of the board view.
#include "ui/BoardView.h"
#include "BoardTestSupport.h"
#include "support/MessageBoxRecorder.h"

#include <gtest/gtest.h>

namespace {

// Fill colour of the tile; a pixel reading exactly this has nothing drawn on it.
const QColor Felt(30, 110, 60);
// Top-left pixel of the tile, which also becomes the marker colour.
const QColor Grid(20, 70, 40);
// An odd width puts the middle row through the centre of every drawn ring.
constexpr int S = 51;

class BoardViewTest : public ::testing::Test
{
protected:
    // Only Default.bmp exists at first; tests that need another tile add it before loading.
    BoardViewTest()
    {
        AddTile(data, "Default.bmp", S, Felt, Grid);
        view.SetBoardSource([this] { return shown; });
    }

    // The pixel d pixels right of a square's left edge on its middle row.
    QColor OnMiddleRow(int x, int y, int d) const
    {
        const SquareRect r = view.SquareAt(x, y);
        return ShownPixel(view, r.left + d, r.top + S / 2);
    }

    TestDataFolder data;
    MessageBoxRecorder messages;
    // Clock the view reads, in milliseconds; declared before view, so it already holds a value if
    // the view reads it while being built.
    uint32_t now = 500000;
    GameBoard shown;
    CBoardView view{nullptr, [this] { return now; }};
};

TEST_F(BoardViewTest, TileWidthSetsTheSquares)
{
    ASSERT_TRUE(view.LoadBoard());
    // The tile's width becomes the square size, and the squares lie edge to edge from the top
    // left.
    EXPECT_EQ(view.SquareSize(), S);
    const SquareRect last = view.SquareAt(7, 7);
    EXPECT_EQ(last.left, 7 * S);
    EXPECT_EQ(last.top, 7 * S);
    EXPECT_EQ(last.right, 8 * S);
    EXPECT_EQ(last.bottom, 8 * S);
    EXPECT_EQ(view.SquareAt(2, 5).left, 2 * S);
    EXPECT_EQ(view.SquareAt(2, 5).top, 5 * S);
    EXPECT_EQ(view.BoardImage().size(), QSize(8 * S, 8 * S));
    EXPECT_EQ(view.sizeHint(), QSize(8 * S, 8 * S));
}

TEST_F(BoardViewTest, MarkerColourComesFromTheTopLeftPixel)
{
    struct Case
    {
        QColor corner;
        QColor marker;
    };
    // Taken together the cases expect that once any channel is above 230, 25 comes off every
    // channel modulo 256, so 10 becomes 241; otherwise the corner colour is used as it is.
    const Case cases[] = {
        {QColor(240, 200, 100), QColor(215, 175, 75)},
        {QColor(230, 230, 230), QColor(230, 230, 230)}, // 230 is not above 230
        {QColor(10, 240, 100), QColor(241, 215, 75)},   // byte arithmetic wraps
        {Grid, Grid},
    };
    for (const Case& c : cases) {
        // Each case rewrites Corner.bmp and reloads, so the marker colour is worked out again from
        // the new file.
        AddTile(data, "Corner.bmp", S, Felt, c.corner);
        std::string name = "Corner.bmp";
        view.SetBoardFileName(name);
        ASSERT_TRUE(view.LoadBoard());
        EXPECT_EQ(view.MarkerColour(), c.marker) << Describe(c.corner);
    }
}

TEST_F(BoardViewTest, UnknownTileFallsBackToDefaultAndReplacesTheName)
{
    AddTile(data, "Wide.bmp", 300, Felt, Grid);
    // A missing file, a name with a folder part, an empty name and a 300-pixel-wide tile are each
    // refused.
    for (const char* wanted : {"Nothing.bmp", "../GFX/Default.bmp", "", "Wide.bmp"}) {
        std::string name = wanted;
        view.SetBoardFileName(name);
        ASSERT_TRUE(view.LoadBoard()) << wanted;
        // The caller's name is replaced with the fallback, and the squares take Default.bmp's
        // width.
        EXPECT_EQ(name, "Default.bmp") << wanted;
        EXPECT_EQ(view.SquareSize(), S) << wanted;
    }
    // Falling back is silent: no message box is shown.
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(BoardViewTest, UserBoardsAreFoundWithoutRegardToCase)
{
    // The user's own GFX folder lies under the TempHome's data home.
    const std::filesystem::path userTiles = data.Home().DataHome() / "discora" / "GFX";
    std::filesystem::create_directories(userTiles);
    QImage tile(30, 30, QImage::Format_RGB32);
    tile.fill(Qt::darkBlue);
    ASSERT_TRUE(tile.save(QString::fromStdString((userTiles / "Mine.bmp").string()), "BMP"));

    std::string name = "mine.BMP";
    view.SetBoardFileName(name);
    ASSERT_TRUE(view.LoadBoard());
    EXPECT_EQ(view.SquareSize(), 30);
    // The name stays as the caller wrote it and is not rewritten to the case of the file.
    EXPECT_EQ(name, "mine.BMP");
}

TEST(BoardViewLoad, WithoutAnyTileTheProgramIsTold)
{
    // This data folder holds no GFX entries, so no tile can load.
    TestDataFolder empty;
    MessageBoxRecorder messages;
    CBoardView view;
    EXPECT_FALSE(view.LoadBoard());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              "[ERROR] Failed to load GFX. Application terminating...");
    EXPECT_EQ(messages.Messages()[0].flags, MB_OK | MB_ICONERROR);
    // Nothing is drawn without a tile, and nothing breaks.
    view.DrawDisc(1, 1, WhiteDisc);
    view.MarkLastMove(1, 1, WhiteDisc, false);
    // The drawing calls above leave the board image null rather than creating one.
    EXPECT_TRUE(view.BoardImage().isNull());
}

TEST_F(BoardViewTest, DiscsHaveSixShadedRingsAndAFlatFace)
{
    ASSERT_TRUE(view.LoadBoard());
    view.PaintBoard();
    view.DrawDisc(3, 4, WhiteDisc);
    view.DrawDisc(6, 1, BlackDisc);
    struct Expected
    {
        int inset;
        int white;
        int black;
    };
    // Ring 0 is one pixel wide; the two-pixel rings 1..5 each cover the inner
    // half of the one before; the face is filled from inset 9.
    const Expected rings[] = {{4, 200, 25}, {5, 210, 20}, {6, 220, 15},
                              {7, 230, 10}, {8, 240, 5},  {12, 255, 0}};
    for (const Expected& e : rings) {
        EXPECT_TRUE(Near(OnMiddleRow(3, 4, e.inset), QColor(e.white, e.white, e.white)))
            << "inset " << e.inset << ": " << Describe(OnMiddleRow(3, 4, e.inset));
        EXPECT_TRUE(Near(OnMiddleRow(6, 1, e.inset), QColor(e.black, e.black, e.black)))
            << "inset " << e.inset << ": " << Describe(OnMiddleRow(6, 1, e.inset));
        // The right-hand side mirrors the left.
        EXPECT_TRUE(Near(OnMiddleRow(3, 4, S - 1 - e.inset), QColor(e.white, e.white, e.white)))
            << "inset " << e.inset << " from the right";
    }
    // Inset 2 lies outside the disc's outer ring.
    EXPECT_EQ(OnMiddleRow(3, 4, 2), Felt);
    // Offset (4, 4) from the square's corner falls outside the round disc, even though inset 4 on
    // the middle row is its rim.
    EXPECT_EQ(ShownPixel(view, 3 * S + 4, 4 * S + 4), Felt) << "corner of the square stays";
}

TEST_F(BoardViewTest, NothingIsDrawnForEmptyCellsOrSquaresOffTheBoard)
{
    ASSERT_TRUE(view.LoadBoard());
    view.PaintBoard();
    const QImage before = view.BoardImage().copy();
    // An empty cell, a negative column, a negative row and a cell value that is not a disc colour.
    view.DrawDisc(2, 2, Empty);
    view.DrawDisc(-1, 3, WhiteDisc);
    view.DrawDisc(3, -1, BlackDisc);
    view.DrawDisc(2, 2, 7);
    // Compared pixel for pixel with the copy taken before.
    EXPECT_EQ(view.BoardImage(), before);
}

TEST_F(BoardViewTest, PaintDrawsTheShownBoardOnTheTile)
{
    shown = StartPosition(false);
    ASSERT_TRUE(view.LoadBoard());
    view.PaintBoard();
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            const QColor centre = ShownPixel(view, x * S + S / 2, y * S + S / 2);
            const int cell = shown.At(x, y);
            // The centre of each square shows that square's cell of the shown board: white, black
            // or bare tile.
            const QColor expected = cell == WhiteDisc   ? QColor(Qt::white)
                                    : cell == BlackDisc ? QColor(Qt::black)
                                                        : Felt;
            EXPECT_EQ(centre, expected) << x << "," << y;
        }
    }
    EXPECT_EQ(ShownPixel(view, 0, 0), Grid) << "each square is a copy of the tile";
    // (5 * S, 6 * S) is the top-left pixel of square (5, 6).
    EXPECT_EQ(ShownPixel(view, 5 * S, 6 * S), Grid);
}

TEST_F(BoardViewTest, LastMoveMarkerIsThreeRedRingsInsideTheDisc)
{
    shown.At(4, 2) = BlackDisc;
    ASSERT_TRUE(view.LoadBoard());
    view.PaintBoard();
    view.MarkLastMove(4, 2, BlackDisc, false);
    // The marker's rings start at inset 16 and grow darker inwards, from 170 down to 150 red.
    EXPECT_TRUE(Near(OnMiddleRow(4, 2, 16), QColor(170, 0, 0))) << Describe(OnMiddleRow(4, 2, 16));
    EXPECT_TRUE(Near(OnMiddleRow(4, 2, 17), QColor(160, 0, 0)));
    EXPECT_TRUE(Near(OnMiddleRow(4, 2, 18), QColor(150, 0, 0)));
    EXPECT_TRUE(Near(OnMiddleRow(4, 2, 19), QColor(150, 0, 0)));
    // Inset 14 is inside the disc but outside the marker, so it shows plain black.
    EXPECT_EQ(OnMiddleRow(4, 2, 14), QColor(Qt::black));
    EXPECT_EQ(OnMiddleRow(4, 2, S / 2), QColor(Qt::black)) << "the centre stays the disc";

    // A repaint redraws the marker on the stored square.
    view.PaintBoard();
    EXPECT_TRUE(Near(OnMiddleRow(4, 2, 16), QColor(170, 0, 0)));

    // A new marker elsewhere covers the old one with its disc.
    shown.At(1, 1) = WhiteDisc;
    view.DrawDisc(1, 1, WhiteDisc);
    view.MarkLastMove(1, 1, WhiteDisc, false);
    // The old square goes back to a plain black disc.
    EXPECT_EQ(OnMiddleRow(4, 2, 16), QColor(Qt::black));
    EXPECT_TRUE(Near(OnMiddleRow(1, 1, 16), QColor(170, 0, 0))) << Describe(OnMiddleRow(1, 1, 16));

    // Erasing redraws the stored disc whatever square is passed, and forgets it.
    view.MarkLastMove(6, 6, BlackDisc, true);
    EXPECT_EQ(OnMiddleRow(1, 1, 16), QColor(Qt::white));
    EXPECT_EQ(OnMiddleRow(6, 6, S / 2), Felt);
    const QImage after = view.BoardImage().copy();
    view.MarkLastMove(-1, -1, 0, false);
    EXPECT_EQ(view.BoardImage(), after) << "no stored last move: nothing drawn";
}

TEST_F(BoardViewTest, ResetLastMoveDrawsNothingAndForgetsTheMarker)
{
    ASSERT_TRUE(view.LoadBoard());
    view.PaintBoard();
    view.MarkLastMove(2, 3, WhiteDisc, false);
    const QImage marked = view.BoardImage().copy();
    // ResetLastMove draws nothing itself, so the marker stays on screen until the next repaint.
    view.ResetLastMove();
    EXPECT_EQ(view.BoardImage(), marked);
    view.PaintBoard();
    // The repaint draws no marker, and the shown board is empty at (2, 3).
    EXPECT_EQ(OnMiddleRow(2, 3, 16), Felt) << "shown board is empty there";
}

TEST_F(BoardViewTest, PossibleMoveRingsAreSlightlyLighterThanTheMarkerColour)
{
    ASSERT_TRUE(view.LoadBoard());
    view.PaintBoard();
    MoveList moves;
    moves.count = 2;
    moves.moves[0] = {2, 3};
    moves.moves[1] = {5, 4};
    view.ShowPossibleMoves(&moves, true);
    const QColor m = view.MarkerColour();
    for (const Move& move : {moves.moves[0], moves.moves[1]}) {
        // Three rings at insets 18, 19 and 20, each a little lighter than the one outside it: the
        // marker colour, then plus (4, 3, 3), then plus (8, 6, 6).
        EXPECT_TRUE(Near(OnMiddleRow(move.x, move.y, 18), m, 2))
            << Describe(OnMiddleRow(move.x, move.y, 18));
        EXPECT_TRUE(Near(OnMiddleRow(move.x, move.y, 19),
                         QColor(m.red() + 4, m.green() + 3, m.blue() + 3), 2));
        EXPECT_TRUE(Near(OnMiddleRow(move.x, move.y, 20),
                         QColor(m.red() + 8, m.green() + 6, m.blue() + 6), 2));
        // Only rings are drawn; inside them and at the centre the tile shows through.
        EXPECT_EQ(OnMiddleRow(move.x, move.y, 16), Felt);
        EXPECT_EQ(OnMiddleRow(move.x, move.y, S / 2), Felt);
    }

    // Hiding copies the tile back over exactly those squares.
    view.ShowPossibleMoves(nullptr, false);
    EXPECT_EQ(OnMiddleRow(2, 3, 18), Felt);
    EXPECT_EQ(OnMiddleRow(5, 4, 18), Felt);
}

TEST_F(BoardViewTest, HitTestCountsTheLineBetweenSquaresToTheLowerIndex)
{
    ASSERT_TRUE(view.LoadBoard());
    struct Case
    {
        int px, py;
        bool inside;
        int x, y;
    };
    // With S = 51, pixel 51 is the line between squares 0 and 1 and counts to square 0, pixel 52
    // is square 1, and pixel 408 (8 * S) is still square 7.
    const Case cases[] = {
        {0, 0, true, 0, 0},
        {S - 1, 5, true, 0, 0},
        {S, 5, true, 0, 0},
        {S + 1, 5, true, 1, 0},
        {8 * S, 5, true, 7, 0},
        {5, 2 * S, true, 0, 1},
        {3 * S, 3 * S, true, 2, 2},
        {8 * S, 8 * S, true, 7, 7},
        {8 * S + 1, 5, false, -9, -9},
        {5, 8 * S + 1, false, -9, -9},
        {-1, 5, false, -9, -9},
    };
    for (const Case& c : cases) {
        // Starting at -9 shows that a miss leaves the out values untouched.
        int x = -9;
        int y = -9;
        EXPECT_EQ(view.HitTest(c.px, c.py, x, y), c.inside) << c.px << "," << c.py;
        EXPECT_EQ(x, c.x) << c.px << "," << c.py;
        EXPECT_EQ(y, c.y) << c.px << "," << c.py;
    }
}

class BoardCursorTest : public BoardViewTest
{
protected:
    // True when the cursor frame is on the square: white in its left and right edge columns at
    // mid-height and on its bottom row at mid-width.
    bool CursorDrawnOn(int x, int y) const
    {
        const SquareRect r = view.SquareAt(x, y);
        return ShownPixel(view, r.left, r.top + S / 2) == QColor(Qt::white) &&
               ShownPixel(view, r.right - 1, r.top + S / 2) == QColor(Qt::white) &&
               ShownPixel(view, r.left + S / 2, r.bottom - 1) == QColor(Qt::white);
    }
};

TEST_F(BoardCursorTest, HiddenAtStartVisibleForEightSecondsAfterAKey)
{
    ASSERT_TRUE(view.LoadBoard());
    // The cursor starts idle, and an idle cursor is not drawn.
    EXPECT_TRUE(view.Cursor().IsIdle());
    view.PaintBoard();
    EXPECT_FALSE(CursorDrawnOn(2, 2));

    // The step right lands on (3, 2), and the key makes the cursor visible.
    view.Cursor().MoveRight();
    view.RefreshCursor();
    EXPECT_EQ(view.Cursor().Get(), (Move{3, 2}));
    EXPECT_TRUE(CursorDrawnOn(3, 2));
    EXPECT_FALSE(CursorDrawnOn(2, 2)) << "the square it left is repainted";

    // 7999 ms after the key the cursor is still drawn; at 8000 it is idle.
    now += 7999;
    view.PaintBoard();
    EXPECT_TRUE(CursorDrawnOn(3, 2));
    now += 1;
    EXPECT_TRUE(view.Cursor().IsIdle());
    view.PaintBoard();
    EXPECT_FALSE(CursorDrawnOn(3, 2));
}

TEST_F(BoardCursorTest, IdleTimeSurvivesTheClockWrapping)
{
    // 256 ms before the 32-bit clock wraps.
    now = 0xFFFFFF00u;
    CBoardView wrapped(nullptr, [this] { return now; });
    EXPECT_TRUE(wrapped.Cursor().IsIdle());
    wrapped.Cursor().MoveDown();
    // now wraps round to 0x100, yet the cursor must count the 512 ms that passed rather than a
    // time before the key.
    now += 0x200; // past the wrap
    EXPECT_FALSE(wrapped.Cursor().IsIdle());
    now += 8000;
    EXPECT_TRUE(wrapped.Cursor().IsIdle());
}

TEST_F(BoardCursorTest, StepsOffTheEdgeOrWhileDisabledStillRestartTheVisibleTime)
{
    BoardCursor& cursor = view.Cursor();
    // The last argument false places the cursor without making it visible.
    cursor.Set(0, 7, false);
    EXPECT_TRUE(cursor.IsIdle()) << "Set without touch keeps it hidden";
    // At x = 0 a step left cannot move, yet it still makes the cursor visible.
    cursor.MoveLeft();
    EXPECT_EQ(cursor.Get(), (Move{0, 7}));
    EXPECT_FALSE(cursor.IsIdle());
    now += 9000;
    // Nine seconds later the cursor would be idle; a step down off row 7 shows it again without
    // moving it.
    cursor.MoveDown();
    EXPECT_EQ(cursor.Get(), (Move{0, 7}));
    EXPECT_FALSE(cursor.IsIdle());

    // While disabled, steps do not move the cursor but still restart its visible time.
    cursor.SetEnabled(false);
    now += 9000;
    cursor.MoveUp();
    EXPECT_EQ(cursor.Get(), (Move{0, 7}));
    EXPECT_FALSE(cursor.IsIdle());
    cursor.SetEnabled(true);
    cursor.MoveUp();
    EXPECT_EQ(cursor.Get(), (Move{0, 6}));

    now += 9000;
    // Set with true restarts the visible time as well.
    cursor.Set(4, 4, true);
    EXPECT_FALSE(cursor.IsIdle());
}

TEST_F(BoardCursorTest, MovingOffASquareRestoresItsDiscAndMarker)
{
    shown.At(2, 2) = WhiteDisc;
    ASSERT_TRUE(view.LoadBoard());
    view.PaintBoard();
    // The cursor is placed over a marked disc, so leaving the square must restore both.
    view.MarkLastMove(2, 2, WhiteDisc, false);
    view.Cursor().Set(2, 2, true);
    view.RefreshCursor();
    EXPECT_TRUE(CursorDrawnOn(2, 2));
    view.Cursor().MoveDown();
    view.RefreshCursor();
    EXPECT_FALSE(CursorDrawnOn(2, 2));
    EXPECT_TRUE(CursorDrawnOn(2, 3));
    // The white disc and its red marker are drawn again on the square the cursor left.
    EXPECT_EQ(OnMiddleRow(2, 2, S / 2), QColor(Qt::white));
    EXPECT_TRUE(Near(OnMiddleRow(2, 2, 16), QColor(170, 0, 0)));
}

TEST_F(BoardViewTest, ARepaintFromOutsideRebuildsTheBoard)
{
    shown = StartPosition(false);
    ASSERT_TRUE(view.LoadBoard());
    // grab renders the widget, and the test expects that to draw the shown board although
    // PaintBoard was never called.
    const QImage grabbed = view.grab().toImage();
    EXPECT_EQ(grabbed.pixelColor(3 * S + S / 2, 3 * S + S / 2), QColor(Qt::white));
    EXPECT_EQ(grabbed.pixelColor(4 * S + S / 2, 3 * S + S / 2), QColor(Qt::black));
    EXPECT_EQ(grabbed.pixelColor(S / 2, S / 2), Felt);
}

} // namespace
