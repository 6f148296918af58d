/*
 * Holds the board's square geometry and keyboard cursor. MakeSquareRects lays out the 64 squares
 * column by column. BoardCursor moves over them, remembers its previous square and draws only
 * within VisibleMilliseconds of the last key. Time comes from an injectable clock of wrapping
 * 32-bit milliseconds, so the idle test uses unsigned subtraction. Draw shows nothing until
 * SetSquareSize is given a positive size.
 */
#include "ui/BoardCursor.h"

#include <QPainter>

#include <chrono>

SquareRects MakeSquareRects(int squareSize)
{
    SquareRects rects{};
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y)
            rects[x * 8 + y] = {x * squareSize, y * squareSize, (x + 1) * squareSize,
                                (y + 1) * squareSize};
    }
    return rects;
}

uint32_t SystemMilliseconds()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

BoardCursor::BoardCursor(Clock clockSource) : clock(std::move(clockSource))
{
    // Lies in the future so that the cursor starts hidden.
    lastKeyTime = clock() + VisibleMilliseconds + 1;
}

void BoardCursor::Step(int dx, int dy)
{
    const int newX = x + dx;
    const int newY = y + dy;
    // A step off the board, or with the cursor disabled, keeps the square but still restarts the
    // visible time.
    if (enabled && IsBoardSquare(newX, newY)) {
        previousX = x;
        previousY = y;
        x = newX;
        y = newY;
    }
    lastKeyTime = clock();
}

void BoardCursor::Set(int newX, int newY, bool touch)
{
    x = newX;
    y = newY;
    if (touch)
        lastKeyTime = clock();
}

bool BoardCursor::IsIdle() const
{
    // The difference is unsigned. With lastKeyTime set 8001 ahead, clock minus lastKeyTime wraps
    // to a huge value, so a new cursor starts idle.
    return static_cast<uint32_t>(clock() - lastKeyTime) >= VisibleMilliseconds;
}

void BoardCursor::Draw(QPainter& painter) const
{
    if (IsIdle() || !IsBoardSquare(x, y) || squareSize <= 0)
        return;
    const SquareRect& r = rects[x * 8 + y];
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::NoBrush);
    // With an unantialiased 1-pixel pen, drawRect covers width + 1 pixels, so subtracting 1 keeps
    // the outline on exactly the square's pixels.
    painter.drawRect(QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1));
    painter.restore();
}

void BoardCursor::SetSquareSize(int size)
{
    squareSize = size;
    rects = MakeSquareRects(size);
}
