#pragma once

#include "Game/GameBoard.h"
#include "ui/BoardCursor.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The drawn board: the tile on every square, the discs with their shading,
// the turning of discs, the last-move marker, the possible-move rings, the hint
// and the keyboard cursor. It keeps no game state; the window tells it what to draw.
//
// Everything is drawn into a back buffer, which is what the screen shows; a
// repaint that the view did not cause itself (shown, uncovered, the window
// repainted) rebuilds the whole board first, as a repaint of the board does.
class CBoardView : public QWidget
{
    Q_OBJECT

public:
    explicit CBoardView(QWidget* parent = nullptr, BoardCursor::Clock clock = SystemMilliseconds);
    ~CBoardView() override;

    // The program-wide name of the tile file; LoadBoard reads it and writes the
    // fallback into it. Until one is given the view keeps its own.
    void SetBoardFileName(std::string& name) { boardFileName = &name; }
    const std::string& BoardFileName() const { return *boardFileName; }
    // The board as last shown (the session's previousBoard).
    void SetBoardSource(std::function<GameBoard()> source) { boardSource = std::move(source); }
    // Plays the turn-over sound if sound is on; called once per turned disc.
    void SetTurnOverSound(std::function<void()> sound) { turnOverSound = std::move(sound); }
    // The window's decision whether the possible-move rings are drawn now.
    void SetPossibleMovesUpdater(std::function<void()> update)
    {
        possibleMovesUpdater = std::move(update);
    }
    // What a screen reader hears of a square (its disc and marks), and what
    // choosing it there does; both the window's.
    void SetSquareDescriber(std::function<QString(int x, int y)> describe)
    {
        squareDescriber = std::move(describe);
    }
    void SetSquareChooser(std::function<void(int x, int y)> choose)
    {
        squareChooser = std::move(choose);
    }
    QString DescribeSquare(int x, int y) const
    {
        return squareDescriber ? squareDescriber(x, y) : QString();
    }
    void ChooseSquare(int x, int y)
    {
        if (squareChooser)
            squareChooser(x, y);
    }
    // Called after each frame of a turning disc on (x, y) is drawn, before it
    // is erased again; d is how far the disc has narrowed on each side.
    void SetFrameObserver(std::function<void(int x, int y, int d)> observer)
    {
        frameObserver = std::move(observer);
    }

    bool LoadBoard();
    void PaintBoard();
    void DrawDisc(int x, int y, int colour);
    void DrawAllDiscs(const GameBoard& board);
    void FlipDisc(int x, int y, int newColour);
    void AnimateMove(const BoardCells& changes, int x, int y, bool drawPlaced);
    void MarkLastMove(int x, int y, int colour, bool eraseOnly);
    void ResetLastMove() { lastMoveX = lastMoveY = -1; }
    // Shows the rings of `moves`, or (show false) erases the rings shown before;
    // `moves` is then not read and may be null.
    void ShowPossibleMoves(const MoveList* moves, bool show);
    // Marks the hinted square until ClearHint; one hint at a time.
    void ShowHint(int x, int y);
    void ClearHint();
    Move Hint() const { return hint; }
    bool HitTest(int px, int py, int& x, int& y) const;
    void RefreshCursor();

    BoardCursor& Cursor() { return cursor; }
    int SquareSize() const { return squareSize; }
    QColor MarkerColour() const { return markerColour; }
    SquareRect SquareAt(int x, int y) const { return squares[x * 8 + y]; }
    // What the screen shows of the board, in device pixels.
    const QImage& BoardImage() const { return surface; }
    bool IsAnimating() const { return animating > 0; }

    QSize sizeHint() const override;

protected:
    void paintEvent(class QPaintEvent* event) override;

private:
    class InputBlocker;

    bool LoadTile(const std::string& fileName);
    void MakeSurface();
    void EraseSquare(class QPainter& painter, int x, int y);
    void DrawDiscWith(class QPainter& painter, int x, int y, int colour);
    void Touch(const SquareRect& square);
    void TouchAll();
    GameBoard ShownBoard() const;
    void WaitFrame(const class QElapsedTimer& frameClock);
    void CatchUpAfterAnimation();
    void DrawHint();

    BoardCursor cursor;
    int32_t squareSize = 0;
    QColor markerColour;
    QImage tile;
    SquareRects squares{};
    // The tile scaled to the device pixels once, so erasing a square is one copy.
    QImage tileSurface;
    QImage surface;
    MoveList shownMoves;
    int32_t lastMoveX = -1;
    int32_t lastMoveY = -1;
    int32_t lastMoveColour = 0;
    Move hint{-1, -1};

    std::string ownBoardFileName = "Default.bmp";
    std::string* boardFileName = &ownBoardFileName;
    std::function<GameBoard()> boardSource;
    std::function<void()> turnOverSound;
    std::function<void()> possibleMovesUpdater;
    std::function<void(int, int, int)> frameObserver;
    std::function<QString(int, int)> squareDescriber;
    std::function<void(int, int)> squareChooser;

    // Parts the view drew since the last paint; a paint beyond them was asked
    // for by someone else and rebuilds the board.
    QRegion selfDrawn;
    bool insidePaint = false;
    bool repaintPending = false;
    int animating = 0;
    // Windows asked to close while a disc turned; closed when the move is shown.
    std::vector<QPointer<QWidget>> heldCloses;
};
