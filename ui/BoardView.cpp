/*
 * Draws the board into an offscreen image sized for the screen's device pixel ratio, and
 * paintEvent copies the requested parts of that image to the screen. Each drawing method paints
 * into that image and then calls Touch. Touch records the area in selfDrawn and schedules an
 * update. paintEvent treats any region outside selfDrawn as a request from outside and rebuilds
 * the whole board through PaintBoard first. LoadBoard must succeed before anything shows: until
 * then the image is null and most drawing calls return at once. Turning discs run frames in a
 * nested event loop, counted in animating, with input held back; CatchUpAfterAnimation then does
 * the deferred repaint and the held closes.
 */
#include "ui/BoardView.h"

#include "ui/Accessibility.h"
#include "ui/BoardAccessible.h"
#include "ui/BoardTile.h"
#include "ui/HintMarker.h"

#include "settings/MessageBox.h"
#include "settings/Paths.h"
#include "strings/LocalStrings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

namespace {

constexpr int StringLoadBoardFailed = 800;
constexpr int StringProgramTitle = 111;
constexpr int FrameMilliseconds = 5;

// Shrinks the square by `by` on every side; for example, a square from (0,0) to (40,40) inset by 9
// gives a 22 by 22 box at (9,9).
QRectF Inset(const SquareRect& r, double by)
{
    return QRectF(r.left + by, r.top + by, (r.right - r.left) - 2 * by,
                  (r.bottom - r.top) - 2 * by);
}

// A hollow ring whose outline of `width` pixels lies inside the box inset by
// `inset`: the band between that ellipse and the one `width` pixels further in.
void DrawRing(QPainter& painter, const SquareRect& square, int inset, int width, QColor colour)
{
    QPainterPath band;
    // With odd-even filling, the inner ellipse cuts a hole in the outer one, so only the band
    // between them is painted; inset 4 and width 1 on a 40-pixel square fills between the 32- and
    // 30-pixel ellipses.
    band.setFillRule(Qt::OddEvenFill);
    band.addEllipse(Inset(square, inset));
    band.addEllipse(Inset(square, inset + width));
    painter.fillPath(band, colour);
}

void FillEllipse(QPainter& painter, const QRectF& box, QColor colour)
{
    // With no pen, nothing is drawn outside the box itself.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(box);
}

} // namespace

// While a disc turns, the window keeps repainting but takes no clicks or keys:
// they would start a move in the middle of another. A close request is held
// and passed on once the move has been shown.
class CBoardView::InputBlocker : public QObject
{
public:
    explicit InputBlocker(std::vector<QPointer<QWidget>>& heldCloses) : heldCloses(heldCloses)
    {
        // The filter is on the whole application, so clicks and keys meant for every window are
        // caught, not only those for the board; the destructor removes it when FlipDisc's scope
        // ends.
        qApp->installEventFilter(this);
    }
    ~InputBlocker() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
            // These events are swallowed outright and are not replayed after the animation.
            return true;
        case QEvent::Close:
            Hold(watched);
            // Ignoring the close keeps the window open; the widget is remembered so that
            // CatchUpAfterAnimation can close it later.
            event->ignore();
            return true;
        default:
            return false;
        }
    }

private:
    void Hold(QObject* watched)
    {
        // The window system's request reaches the native window first.
        QWidget* widget = qobject_cast<QWidget*>(watched);
        // A close that came to a QWindow is traced back to the top-level widget owning that native
        // window, so the held close goes to a widget.
        if (auto* native = qobject_cast<QWindow*>(watched)) {
            for (QWidget* topLevel : QApplication::topLevelWidgets()) {
                if (topLevel->windowHandle() == native)
                    widget = topLevel;
            }
        }
        // A widget is held only once, however many close requests arrive; the QPointer becomes
        // null if the widget is destroyed in the meantime.
        if (widget != nullptr &&
            std::find(heldCloses.begin(), heldCloses.end(), widget) == heldCloses.end())
            heldCloses.emplace_back(widget);
    }

    std::vector<QPointer<QWidget>>& heldCloses;
};

CBoardView::CBoardView(QWidget* parent, BoardCursor::Clock clock)
    : QWidget(parent), cursor(std::move(clock))
{
    // The widget paints every pixel itself from the surface, so no background needs to be drawn
    // first.
    setAttribute(Qt::WA_NoSystemBackground);
    // Focus lets the screen reader follow the keyboard cursor on the board.
    setFocusPolicy(Qt::StrongFocus);
    InstallAccessibleInterfaces();
}

CBoardView::~CBoardView() = default;

QSize CBoardView::sizeHint() const
{
    // Once a tile is loaded, the hint is eight squares a side; before that it is a fixed 400 by
    // 400.
    return squareSize > 0 ? QSize(8 * squareSize, 8 * squareSize) : QSize(400, 400);
}

bool CBoardView::LoadTile(const std::string& fileName)
{
    const QImage image = ReadBoardTile(fileName);
    if (image.isNull())
        return false;
    tile = image.convertToFormat(QImage::Format_RGB32);
    return true;
}

bool CBoardView::LoadBoard()
{
    // All three images are cleared first, so a failed load leaves a null surface and the drawing
    // calls do nothing until a later LoadBoard succeeds.
    tile = QImage();
    tileSurface = QImage();
    surface = QImage();
    // boardFileName may point at the program-wide name, so the fallback written here is what the
    // rest of the program reads afterwards.
    if (!LoadTile(*boardFileName)) {
        *boardFileName = "Default.bmp";
        if (!LoadTile(*boardFileName)) {
            ShowMessageBox(LoadLocalString(StringLoadBoardFailed),
                           LoadLocalString(StringProgramTitle), MB_OK | MB_ICONERROR);
            return false;
        }
    }
    // Only the tile's width sets the square size; MakeSurface uses just the top-left square of the
    // tile.
    squareSize = tile.width();
    squares = MakeSquareRects(squareSize);
    MakeSurface();

    // The marker colour comes from the tile's top-left pixel. If any channel is above 230, all
    // three drop by 25 modulo 256; for example, (240, 100, 10) becomes (215, 75, 241).
    const QRgb corner = tile.pixel(0, 0);
    int channels[3] = {qRed(corner), qGreen(corner), qBlue(corner)};
    if (channels[0] > 230 || channels[1] > 230 || channels[2] > 230) {
        for (int& c : channels)
            c = (c - 25) & 0xFF;
    }
    markerColour = QColor(channels[0], channels[1], channels[2]);

    cursor.SetSquareSize(squareSize);
    // A whole-widget update() reaches beyond selfDrawn, so the next paint rebuilds the board with
    // the new tile.
    updateGeometry();
    repaintPending = false;
    update();
    return true;
}

void CBoardView::MakeSurface()
{
    const qreal ratio = devicePixelRatioF();
    const int devicePixels = qRound(squareSize * ratio);
    // The tile's top-left S x S pixels; what lies outside a short tile is black.
    QImage square(squareSize, squareSize, QImage::Format_RGB32);
    square.fill(Qt::black);
    {
        QPainter p(&square);
        p.drawImage(0, 0, tile);
    }
    // Whole ratios repeat each pixel so the tile's lines stay sharp; others
    // need smoothing to look even.
    const bool wholeRatio = ratio == std::floor(ratio);
    // At ratio 1 the square is used as it is. A 40-pixel square becomes 80 device pixels at ratio
    // 2 (pixels repeated) and 60 at ratio 1.5 (smoothed).
    tileSurface = ratio == 1.0 ? square
                               : square.scaled(devicePixels, devicePixels, Qt::IgnoreAspectRatio,
                                               wholeRatio ? Qt::FastTransformation
                                                          : Qt::SmoothTransformation);
    // With the ratio set, painters work in logical pixels, so square coordinates stay in logical
    // units on any screen.
    tileSurface.setDevicePixelRatio(ratio);
    surface = QImage(8 * devicePixels, 8 * devicePixels, QImage::Format_RGB32);
    surface.setDevicePixelRatio(ratio);
    surface.fill(Qt::black);
}

void CBoardView::EraseSquare(QPainter& painter, int x, int y)
{
    // Squares are indexed column by column, x * 8 + y, as are the cells of `changes` in
    // AnimateMove.
    const SquareRect& r = squares[x * 8 + y];
    painter.drawImage(QRect(r.left, r.top, squareSize, squareSize), tileSurface);
}

void CBoardView::Touch(const SquareRect& square)
{
    // While PaintBoard runs inside paintEvent, the paint in progress copies the rebuilt surface
    // right afterwards, so no update is scheduled.
    if (insidePaint)
        return;
    const QRect rect(square.left, square.top, square.right - square.left,
                     square.bottom - square.top);
    // Recording the area lets paintEvent tell this update apart from one the window system asks
    // for.
    selfDrawn += rect;
    update(rect);
}

void CBoardView::TouchAll()
{
    Touch({0, 0, 8 * squareSize, 8 * squareSize});
}

GameBoard CBoardView::ShownBoard() const
{
    return boardSource ? boardSource() : GameBoard{};
}

void CBoardView::PaintBoard()
{
    if (surface.isNull())
        return;
    {
        QPainter painter(&surface);
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 8; ++y)
                EraseSquare(painter, x, y);
        }
    }
    // The layers go tile, discs, possible-move rings from the window's updater, last-move ring,
    // hint, cursor; each later layer is drawn over the earlier ones.
    DrawAllDiscs(ShownBoard());
    if (possibleMovesUpdater)
        possibleMovesUpdater();
    MarkLastMove(-1, -1, 0, false);
    DrawHint();
    {
        QPainter painter(&surface);
        cursor.Draw(painter);
    }
    TouchAll();
}

void CBoardView::DrawDiscWith(QPainter& painter, int x, int y, int colour)
{
    // Only black and white draw anything; any other value leaves the square as it stands.
    if (!IsBoardSquare(x, y) || (colour != BlackDisc && colour != WhiteDisc))
        return;
    const SquareRect& r = squares[x * 8 + y];
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The rim is shaded in six rings, lighter towards the centre of a white
    // disc and darker towards the centre of a black one.
    const bool white = colour == WhiteDisc;
    DrawRing(painter, r, 4, 1, white ? QColor(200, 200, 200) : QColor(25, 25, 25));
    for (int i = 1; i <= 5; ++i) {
        // White rings get greys 210 to 250 from the outside in, black rings 20 down to 0; each
        // ring is 2 pixels wide at insets 5 to 9, so neighbouring rings overlap.
        const int v = white ? (i + 20) * 10 : (5 - i) * 5;
        DrawRing(painter, r, 4 + i, 2, QColor(v, v, v));
    }
    FillEllipse(painter, Inset(r, 9), white ? Qt::white : Qt::black);
    painter.restore();
    Touch(r);
}

void CBoardView::DrawDisc(int x, int y, int colour)
{
    if (surface.isNull())
        return;
    QPainter painter(&surface);
    DrawDiscWith(painter, x, y, colour);
}

void CBoardView::DrawAllDiscs(const GameBoard& board)
{
    if (surface.isNull())
        return;
    QPainter painter(&surface);
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y)
            DrawDiscWith(painter, x, y, board.At(x, y));
    }
}

// Pending events are handled so the frame shows and other windows stay drawn; then the thread
// sleeps for whatever remains of the 5 ms frame, and not at all if the frame took longer.
void CBoardView::WaitFrame(const QElapsedTimer& frameClock)
{
    // Paints and other window events go on; timers and sockets wait, as they
    // would for a window that is busy drawing.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
    const qint64 left = FrameMilliseconds - frameClock.elapsed();
    if (left > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(left));
}

void CBoardView::FlipDisc(int x, int y, int newColour)
{
    // The sound plays once per call, even when nothing can be drawn.
    if (turnOverSound)
        turnOverSound();
    if (surface.isNull() || !IsBoardSquare(x, y))
        return;
    const SquareRect& r = squares[x * 8 + y];
    const QColor oldBrush = newColour == BlackDisc ? Qt::white : Qt::black;
    const QColor newBrush = newColour == BlackDisc ? Qt::black : Qt::white;
    const int s = squareSize;
    const QRect area(r.left, r.top, s, s);

    // The count is raised before the loop, so a paint that arrives during WaitFrame only sets
    // repaintPending and leaves the frame alone.
    ++animating;
    {
        InputBlocker blocker(heldCloses);
        // Each frame narrows the disc by 2 pixels on each side. With s = 40, d runs 0, 2, … 30:
        // the frames up to d = 16 show the old face, and d = 18 onwards show the new one.
        for (int d = 0; d < s - 8; d += 2) {
            QElapsedTimer frameClock;
            frameClock.start();
            {
                QPainter painter(&surface);
                painter.setRenderHint(QPainter::Antialiasing, true);
                // Past the middle the sides cross over and the disc widens again,
                // now showing its other face.
                const QRectF frame = QRectF(QPointF(r.left + 4 + d, r.top + 4),
                                            QPointF(r.right - 4 - d, r.bottom - 4))
                                         .normalized();
                FillEllipse(painter, frame, d > (s - 8) / 2 ? newBrush : oldBrush);
            }
            Touch(r);
            // repaint draws at once, so the frame is on screen before the wait; a hidden view
            // skips it.
            if (isVisible())
                repaint(area);
            if (frameObserver)
                frameObserver(x, y, d);
            WaitFrame(frameClock);
            {
                QPainter painter(&surface);
                // The square goes back to bare tile after each frame, so the next, narrower
                // ellipse is not drawn over the wider one.
                EraseSquare(painter, x, y);
            }
            Touch(r);
        }
    }
    --animating;
    // After the last frame the square holds only the tile, so the full disc is drawn in its new
    // colour.
    DrawDisc(x, y, newColour);
    // Inside AnimateMove the count is still above zero here, so the catching up waits until the
    // whole move has been shown.
    CatchUpAfterAnimation();
}

void CBoardView::CatchUpAfterAnimation()
{
    if (animating != 0)
        return;
    if (repaintPending) {
        repaintPending = false;
        update();
    }
    // Queued, so that whoever started the move finishes it before the
    // window goes.
    for (const QPointer<QWidget>& widget : std::exchange(heldCloses, {})) {
        if (widget)
            QMetaObject::invokeMethod(
                widget, [widget] { widget->close(); }, Qt::QueuedConnection);
    }
}

void CBoardView::AnimateMove(const BoardCells& changes, int x, int y, bool drawPlaced)
{
    ++animating;
    cursor.SetEnabled(false);
    RefreshCursor();
    // The placed disc appears at once without turning and is skipped below. A non-zero entry in
    // `changes` is the square's new colour; zero means the square did not change.
    if (drawPlaced && IsBoardSquare(x, y))
        DrawDisc(x, y, changes[x * 8 + y]);
    // Column by column, not outwards from the placed disc.
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 8; ++r) {
            // For a move at (2,3) that turns (3,3) and (2,4), (2,4) turns first because column 2
            // comes first.
            if (changes[c * 8 + r] != 0 && (c != x || r != y))
                FlipDisc(c, r, changes[c * 8 + r]);
        }
    }
    cursor.SetEnabled(true);
    --animating;
    CatchUpAfterAnimation();
}

void CBoardView::MarkLastMove(int x, int y, int colour, bool eraseOnly)
{
    if (surface.isNull())
        return;
    // (-1, -1) asks for the stored mark to be redrawn, as callers do after erasing squares; if
    // nothing is stored, nothing is drawn.
    if (x == -1 && y == -1) {
        x = lastMoveX;
        y = lastMoveY;
        colour = lastMoveColour;
        if (x == -1 && y == -1)
            return;
    }
    // Redrawing the old disc covers its red ring, which lies inside the disc's face; with no
    // stored move, DrawDisc draws nothing.
    DrawDisc(lastMoveX, lastMoveY, lastMoveColour);
    if (eraseOnly) {
        lastMoveX = lastMoveY = -1;
        lastMoveColour = 0;
        return;
    }
    DrawDisc(x, y, colour);
    if (IsBoardSquare(x, y)) {
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const SquareRect& r = squares[x * 8 + y];
        // Three overlapping red rings at insets 16 to 20, darker towards the centre.
        DrawRing(painter, r, 16, 2, QColor(170, 0, 0));
        DrawRing(painter, r, 17, 2, QColor(160, 0, 0));
        DrawRing(painter, r, 18, 2, QColor(150, 0, 0));
        Touch(r);
    }
    lastMoveX = x;
    lastMoveY = y;
    lastMoveColour = colour;
}

void CBoardView::ShowPossibleMoves(const MoveList* moves, bool show)
{
    if (surface.isNull())
        return;
    QPainter painter(&surface);
    if (show && moves) {
        shownMoves = *moves;
        // The copy is kept so the rings can be erased later. The clamp keeps the loops below
        // within MaxListedMoves entries.
        shownMoves.count = std::clamp(shownMoves.count, 0, MaxListedMoves);
        painter.setRenderHint(QPainter::Antialiasing, true);
        for (int m = 0; m < shownMoves.count; ++m) {
            const Move& move = shownMoves.moves[m];
            if (!IsBoardSquare(move.x, move.y))
                continue;
            const SquareRect& r = squares[move.x * 8 + move.y];
            for (int i = 0; i < 3; ++i) {
                // Byte arithmetic, like the colours the tile gave.
                const QColor ring((markerColour.red() + 4 * i) & 0xFF,
                                  (markerColour.green() + 3 * i) & 0xFF,
                                  (markerColour.blue() + 3 * i) & 0xFF);
                DrawRing(painter, r, 18 + i, 2, ring);
            }
            Touch(r);
        }
    } else if (!show) {
        // Each listed square goes back to bare tile, whatever else was drawn on it. With show true
        // but moves null, nothing happens at all.
        for (int m = 0; m < shownMoves.count; ++m) {
            const Move& move = shownMoves.moves[m];
            if (!IsBoardSquare(move.x, move.y))
                continue;
            EraseSquare(painter, move.x, move.y);
            Touch(squares[move.x * 8 + move.y]);
        }
        shownMoves.count = 0;
    }
}

void CBoardView::ShowHint(int x, int y)
{
    // Clearing first keeps at most one square marked.
    ClearHint();
    if (!IsBoardSquare(x, y))
        return;
    hint = Move{x, y};
    DrawHint();
    // A cursor standing on the hinted square is drawn again over the marker.
    if (IsBoardSquare(cursor.x, cursor.y) && cursor.x == x && cursor.y == y) {
        QPainter painter(&surface);
        cursor.Draw(painter);
    }
}

void CBoardView::DrawHint()
{
    if (surface.isNull() || !IsBoardSquare(hint.x, hint.y))
        return;
    QPainter painter(&surface);
    const SquareRect& r = squares[hint.x * 8 + hint.y];
    DrawHintMarker(painter, r);
    Touch(r);
}

void CBoardView::ClearHint()
{
    // The hint is forgotten before any early return, so it is dropped even without a surface.
    const Move old = hint;
    hint = Move{-1, -1};
    if (surface.isNull() || !IsBoardSquare(old.x, old.y))
        return;
    // The square as it is without the mark: tile, disc, ring, cursor.
    {
        QPainter painter(&surface);
        EraseSquare(painter, old.x, old.y);
    }
    Touch(squares[old.x * 8 + old.y]);
    // The square is rebuilt in PaintBoard's order; the updater and MarkLastMove draw their marks
    // across the whole board, not just this square.
    DrawDisc(old.x, old.y, ShownBoard().At(old.x, old.y));
    if (possibleMovesUpdater)
        possibleMovesUpdater();
    MarkLastMove(-1, -1, 0, false);
    QPainter painter(&surface);
    cursor.Draw(painter);
}

bool CBoardView::HitTest(int px, int py, int& x, int& y) const
{
    if (squareSize <= 0)
        return false;
    for (int cx = 0; cx < 8; ++cx) {
        for (int cy = 0; cy < 8; ++cy) {
            const SquareRect& r = squares[cx * 8 + cy];
            // The bounds are inclusive on every side. Where two squares share an edge, the first
            // one in loop order wins.
            if (r.left <= px && px <= r.right && r.top <= py && py <= r.bottom) {
                x = cx;
                y = cy;
                return true;
            }
        }
    }
    return false;
}

void CBoardView::RefreshCursor()
{
    if (cursor.IsIdle() || surface.isNull())
        return;
    // When the cursor has moved, the square it left is rebuilt in PaintBoard's order, hint
    // included; the previous position is updated first so the square is rebuilt only once.
    if (cursor.previousX != cursor.x || cursor.previousY != cursor.y) {
        const int px = cursor.previousX;
        const int py = cursor.previousY;
        cursor.previousX = cursor.x;
        cursor.previousY = cursor.y;
        if (IsBoardSquare(px, py)) {
            {
                QPainter painter(&surface);
                EraseSquare(painter, px, py);
            }
            Touch(squares[px * 8 + py]);
            DrawDisc(px, py, ShownBoard().At(px, py));
            if (possibleMovesUpdater)
                possibleMovesUpdater();
            MarkLastMove(-1, -1, 0, false);
            if (px == hint.x && py == hint.y)
                DrawHint();
        }
    }
    QPainter painter(&surface);
    cursor.Draw(painter);
    if (IsBoardSquare(cursor.x, cursor.y)) {
        Touch(squares[cursor.x * 8 + cursor.y]);
        // The screen reader follows the keyboard cursor from square to square.
        if (QAccessible::isActive() && hasFocus()) {
            QAccessibleEvent focus(this, QAccessible::Focus);
            focus.setChild(CBoardAccessible::IndexOf(cursor.x, cursor.y));
            QAccessible::updateAccessibility(&focus);
        }
    }
}

void CBoardView::paintEvent(QPaintEvent* event)
{
    if (surface.isNull())
        return;
    // On a screen with a different pixel ratio, the surface is remade black at the new size.
    // Clearing selfDrawn makes this paint count as from outside, so the whole board is redrawn.
    if (!qFuzzyCompare(surface.devicePixelRatio(), devicePixelRatioF())) {
        MakeSurface();
        selfDrawn = QRegion();
    }
    // After Touch on one square, a paint of just that square lies inside selfDrawn and is only a
    // copy; a paint of the whole widget reaches outside it and rebuilds the board.
    const bool askedFromOutside = !(event->region() - selfDrawn).isEmpty();
    selfDrawn = QRegion();
    if (askedFromOutside) {
        if (animating > 0) {
            // The turning disc must not be painted over; the board is rebuilt
            // once the move has been shown.
            repaintPending = true;
        } else {
            // insidePaint stops Touch from scheduling more updates during the rebuild.
            insidePaint = true;
            PaintBoard();
            insidePaint = false;
        }
    }
    QPainter painter(this);
    painter.setClipRegion(event->region());
    // The image carries its pixel ratio, so it is drawn at logical size and the clip limits the
    // copy to the requested region.
    painter.drawImage(QPoint(0, 0), surface);
}
