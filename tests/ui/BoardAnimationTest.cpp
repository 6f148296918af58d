// Turning discs over: frames, colours, order, sound, and what the window does
// while a disc turns.
#include "BoardTestSupport.h"
#include "support/MessageBoxRecorder.h"
#include "ui/BoardView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fill colour of both test tiles; a pixel reading exactly this has nothing drawn over it.
const QColor Felt(30, 110, 60);
constexpr int S = 40;

// What the frame observer saw at one step of a flip, sampled from the board image while that step
// was shown.
struct Frame
{
    // Square of the turning disc and the narrowing step the view reports.
    int x, y, d;
    QColor centre;
    QColor justInside;  // one pixel inside the narrowed left side
    QColor justOutside; // one pixel outside it
};

class BoardAnimationTest : public ::testing::Test
{
protected:
    BoardAnimationTest()
    {
        AddTile(data, "Default.bmp", S, Felt, QColor(20, 70, 40));
        AddTile(data, "Tiny.bmp", 8, Felt, QColor(20, 70, 40));
        // The view asks this lambda for the board to paint, so a test steers any repaint by
        // changing shown.
        view.SetBoardSource([this] { return shown; });
        view.SetTurnOverSound([this] { ++sounds; });
        view.SetFrameObserver([this](int x, int y, int d) {
            const SquareRect r = view.SquareAt(x, y);
            const int middle = r.top + (r.bottom - r.top) / 2;
            // The narrowed disc's left side is taken as left + 4 + min(d, width - 8 - d): with S =
            // 40 and d = 10 it lies at left + 14, and with d = 20 at left + 16, so it reaches the
            // centre at d = 16 and then moves back out.
            const int side = r.left + 4 + std::min(d, r.right - r.left - 8 - d);
            frames.push_back({x, y, d, ShownPixel(view, r.left + (r.right - r.left) / 2, middle),
                              ShownPixel(view, side + 1, middle),
                              ShownPixel(view, side - 1, middle)});
        });
    }

    // The view in a shown top-level window of its own, as the main window holds it.
    bool ShowIn(QWidget& window)
    {
        window.resize(8 * S, 8 * S);
        view.setParent(&window);
        view.setGeometry(0, 0, 8 * S, 8 * S);
        window.show();
        const bool loaded = view.LoadBoard();
        // Lets the show and its first paint be handled before the test starts animating.
        QApplication::processEvents();
        return loaded;
    }

    // Merges each run of frames on one square into a single entry, which gives the order in which
    // squares were turned.
    std::vector<Move> TurnedSquares() const
    {
        std::vector<Move> squares;
        for (const Frame& f : frames) {
            if (squares.empty() || squares.back() != Move{f.x, f.y})
                squares.push_back({f.x, f.y});
        }
        return squares;
    }

    // Declared before view, so the folder and the message recorder are built before the view and
    // outlive it.
    TestDataFolder data;
    MessageBoxRecorder messages;
    GameBoard shown;
    CBoardView view;
    int sounds = 0;
    std::vector<Frame> frames;
};

TEST_F(BoardAnimationTest, ADiscNarrowsInItsOldColourAndWidensInItsNew)
{
    ASSERT_TRUE(view.LoadBoard());
    view.PaintBoard();
    view.DrawDisc(5, 2, WhiteDisc);
    view.FlipDisc(5, 2, BlackDisc);

    // d = 0, 2, ..., 30; the brush changes after d = 16, where the disc is
    // edge-on and shows neither face.
    ASSERT_EQ(frames.size(), 16u);
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        EXPECT_EQ(f.d, static_cast<int>(2 * i));
        if (f.d < 16) {
            EXPECT_EQ(f.centre, QColor(Qt::white)) << "d = " << f.d;
            EXPECT_TRUE(Near(f.justInside, Qt::white, 40)) << "d = " << f.d;
        } else if (f.d > 16) {
            EXPECT_EQ(f.centre, QColor(Qt::black)) << "d = " << f.d;
            EXPECT_TRUE(Near(f.justInside, Qt::black, 40)) << "d = " << f.d;
        } else {
            // Edge-on, the centre is only checked for not yet showing the new colour.
            EXPECT_NE(f.centre, QColor(Qt::black));
        }
        EXPECT_EQ(f.justOutside, Felt) << "each frame starts from the bare tile, d = " << f.d;
    }
    EXPECT_EQ(sounds, 1);
    // The finished disc is the shaded one.
    const SquareRect r = view.SquareAt(5, 2);
    EXPECT_EQ(ShownPixel(view, r.left + S / 2, r.top + S / 2), QColor(Qt::black));
    // Inset 4 is the disc's outermost ring, which is dark grey on a black disc rather than pure
    // black.
    EXPECT_TRUE(Near(ShownPixel(view, r.left + 4, r.top + S / 2), QColor(25, 25, 25), 20));
}

TEST_F(BoardAnimationTest, ATileOfEightPixelsTurnsAtOnce)
{
    std::string name = "Tiny.bmp";
    // The name is passed as a named string because the view takes it by reference and may rewrite
    // it.
    view.SetBoardFileName(name);
    ASSERT_TRUE(view.LoadBoard());
    ASSERT_EQ(view.SquareSize(), 8);
    view.FlipDisc(1, 1, WhiteDisc);
    // An eight-pixel tile minus the eight-pixel margin leaves no width to narrow through, so no
    // frame is observed, yet the sound still plays once.
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(sounds, 1);
}

TEST_F(BoardAnimationTest, DiscsTurnColumnByColumnAndSkipThePlacedOne)
{
    ASSERT_TRUE(view.LoadBoard());
    view.PaintBoard();
    // Cells are indexed x * 8 + y: 2 * 8 + 5 is square (2, 5).
    BoardCells changes{};
    changes[3 * 8 + 3] = BlackDisc; // placed
    changes[3 * 8 + 4] = BlackDisc;
    changes[2 * 8 + 5] = BlackDisc;
    changes[3 * 8 + 1] = BlackDisc;
    view.AnimateMove(changes, 3, 3, true);
    // Ascending x, then ascending y within a column; the placed disc at (3, 3) is drawn, not
    // turned, and makes no sound.
    EXPECT_EQ(TurnedSquares(), (std::vector<Move>{{2, 5}, {3, 1}, {3, 4}}));
    EXPECT_EQ(sounds, 3);
    const SquareRect placed = view.SquareAt(3, 3);
    EXPECT_EQ(ShownPixel(view, placed.left + S / 2, placed.top + S / 2), QColor(Qt::black));
    // After the move the cursor is enabled again and the view no longer reports an animation.
    EXPECT_TRUE(view.Cursor().IsEnabled());
    EXPECT_FALSE(view.IsAnimating());
}

TEST_F(BoardAnimationTest, WithoutDrawPlacedThePlacedSquareIsLeftAlone)
{
    ASSERT_TRUE(view.LoadBoard());
    view.PaintBoard();
    BoardCells changes{};
    changes[6 * 8 + 6] = WhiteDisc; // placed
    changes[6 * 8 + 5] = WhiteDisc;
    view.AnimateMove(changes, 6, 6, false);
    EXPECT_EQ(TurnedSquares(), (std::vector<Move>{{6, 5}}));
    const SquareRect placed = view.SquareAt(6, 6);
    // The shown board is empty, and with the last argument false nothing is drawn on the placed
    // square.
    EXPECT_EQ(ShownPixel(view, placed.left + S / 2, placed.top + S / 2), Felt);
}

TEST_F(BoardAnimationTest, WhileADiscTurnsNoInputOrTimerGetsInButPaintsDo)
{
    QWidget window;
    ASSERT_TRUE(ShowIn(window));

    struct KeyCatcher : QWidget
    {
        int keys = 0;
        void keyPressEvent(QKeyEvent*) override { ++keys; }
    } target;
    bool timerFired = false;
    // Due after one millisecond, so it would fire during the frames if timers were let through.
    QTimer::singleShot(1, [&] { timerFired = true; });
    bool timerFiredDuringFlip = false;
    int paintsAsked = 0;
    bool frameKept = true;
    view.SetFrameObserver([&](int x, int y, int d) {
        const SquareRect r = view.SquareAt(x, y);
        // Left of the narrowed disc lies bare tile unless the board was
        // repainted over the animation.
        const int side = r.left + 4 + std::min(d, S - 8 - d);
        // A repaint between frames would draw the full white disc from shown here, so only felt at
        // side - 1 shows that the frame survived.
        frameKept = frameKept && ShownPixel(view, side - 1, r.top + S / 2) == Felt;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
        QApplication::sendEvent(&target, &press);
        timerFiredDuringFlip = timerFiredDuringFlip || timerFired;
        // Only the first frame asks for a repaint, so exactly one is requested.
        if (d == 0) {
            // The window asks for a whole repaint in the middle of the move.
            window.update();
            ++paintsAsked;
        }
    });

    shown.At(4, 4) = WhiteDisc;
    // shown already holds white while black is drawn, so the animation shows the turn and any
    // repaint would show the result.
    view.DrawDisc(4, 4, BlackDisc);
    BoardCells changes{};
    changes[4 * 8 + 4] = WhiteDisc;
    // The placed square (0, 0) is not drawn because the last argument is false.
    view.AnimateMove(changes, 0, 0, false);

    EXPECT_EQ(target.keys, 0);
    EXPECT_FALSE(timerFiredDuringFlip);
    EXPECT_EQ(paintsAsked, 1);
    EXPECT_TRUE(frameKept);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(&target, &press);
    EXPECT_EQ(target.keys, 1) << "input flows again after the move";
    // The timer held back during the move still fires afterwards instead of being lost.
    EXPECT_TRUE(QTest::qWaitFor([&] { return timerFired; }, 5000));
    const SquareRect r = view.SquareAt(4, 4);
    EXPECT_EQ(ShownPixel(view, r.left + S / 2, r.top + S / 2), QColor(Qt::white));
    // window is a local destroyed at the end of this body, and a widget deletes its children.
    view.setParent(nullptr); // the fixture owns the view, not the window
}

// A close request while a disc turns, from the program or from the window
// system's close box: the window stays until the move has been shown, then
// closes.
TEST_F(BoardAnimationTest, ACloseRequestDuringTheTurnTakesEffectWhenItEnds)
{
    for (const bool fromWindowSystem : {false, true}) {
        SCOPED_TRACE(fromWindowSystem ? "close box" : "close()");
        QWidget window;
        ASSERT_TRUE(ShowIn(window));

        bool asked = false;
        bool closedDuringMove = false;
        view.SetFrameObserver([&](int, int, int) {
            if (!asked) {
                asked = true;
                if (fromWindowSystem) {
                    QCloseEvent request;
                    // Sending the close event to the window's QWindow imitates the close box, as
                    // against calling close() on the widget.
                    QApplication::sendEvent(window.windowHandle(), &request);
                } else
                    window.close();
            }
            closedDuringMove = closedDuringMove || !window.isVisible();
        });
        // Two discs, so a request made on the first disc's first frame must wait through the
        // second disc as well.
        shown.At(4, 4) = WhiteDisc;
        shown.At(5, 4) = WhiteDisc;
        view.DrawDisc(4, 4, BlackDisc);
        view.DrawDisc(5, 4, BlackDisc);
        BoardCells changes{};
        changes[4 * 8 + 4] = WhiteDisc;
        changes[5 * 8 + 4] = WhiteDisc;
        view.AnimateMove(changes, 0, 0, false);

        ASSERT_TRUE(asked);
        EXPECT_FALSE(closedDuringMove) << "both discs turned before the window went";
        // The window goes only once the move has ended, so the test polls for up to five seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000))
            << "the close request was dropped";
        view.setParent(nullptr);
    }
}

} // namespace
