#pragma once

#include "Game/GameBoard.h"

#include <array>
#include <cstdint>
#include <functional>

// One square of the board in the view's pixels; both edges belong to it, as
// the hit test reads them.
struct SquareRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Rectangles of the 64 squares, column by column (index = column * 8 + row).
using SquareRects = std::array<SquareRect, 64>;
SquareRects MakeSquareRects(int squareSize);

// Whether (x, y) names one of the 64 squares.
constexpr bool IsBoardSquare(int x, int y)
{
    return x >= 0 && x < 8 && y >= 0 && y < 8;
}

// The system's millisecond clock as the game counts it: unsigned 32 bits,
// wrapping.
uint32_t SystemMilliseconds();

// The keyboard cursor: a white outline on one square, visible for 8 seconds
// after the last cursor key.
class BoardCursor
{
public:
    using Clock = std::function<uint32_t()>;
    static constexpr uint32_t VisibleMilliseconds = 8000;

    explicit BoardCursor(Clock clock = SystemMilliseconds);

    void MoveLeft() { Step(-1, 0); }
    void MoveRight() { Step(1, 0); }
    void MoveUp() { Step(0, -1); }
    void MoveDown() { Step(0, 1); }
    // Sets the square without touching the previous one; `touch` restarts the
    // visible time.
    void Set(int newX, int newY, bool touch);
    Move Get() const { return {x, y}; }
    void SetEnabled(bool on) { enabled = on ? 1 : 0; }
    bool IsEnabled() const { return enabled != 0; }
    bool IsIdle() const;
    // Outlines the current square in white unless idle.
    void Draw(class QPainter& painter) const;
    void SetSquareSize(int size);

private:
    friend class CBoardView;
    void Step(int dx, int dy);

    Clock clock;
    int32_t x = 2;
    int32_t y = 2;
    uint32_t lastKeyTime = 0;
    int32_t previousX = 2;
    int32_t previousY = 2;
    SquareRects rects{};
    int32_t squareSize = 0;
    uint8_t enabled = 1;
};
