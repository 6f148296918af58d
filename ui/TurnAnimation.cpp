/*
 * Cycles the frames from TurnAnimationFrames on a QTimer and paints the current frame centred on
 * black. ShowTurnIndicator keeps one of the two indicators playing and the other stopped.
 */
#include "ui/TurnAnimation.h"

#include "Game/GameBoard.h"
#include "ui/Artwork.h"

#include <QPainter>

CTurnAnimation::CTurnAnimation(QWidget* parent) : QWidget(parent), frames(TurnAnimationFrames())
{
    timer.setInterval(TurnFrameMilliseconds);
    connect(&timer, &QTimer::timeout, this, [this] {
        // With no frames, the modulo below would divide by zero.
        if (frames.empty())
            return;
        // With 8 frames, frame 7 steps back to 0.
        frame = (frame + 1) % static_cast<int>(frames.size());
        update();
    });
}

void CTurnAnimation::Play()
{
    // Play restarts from the first frame even when the animation is already running.
    frame = 0;
    timer.start();
    update();
}

void CTurnAnimation::Stop()
{
    timer.stop();
}

QSize CTurnAnimation::sizeHint() const
{
    // Without frames, the widget asks for a fixed 24 x 22.
    return frames.empty() ? QSize(24, 22) : frames.front().size();
}

void CTurnAnimation::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (frames.empty())
        return;
    const QPixmap& picture = frames[static_cast<size_t>(frame)];
    // A frame larger than the widget gets negative offsets and is clipped equally on both sides.
    painter.drawPixmap((width() - picture.width()) / 2, (height() - picture.height()) / 2, picture);
}

void ShowTurnIndicator(int sideToMove, CTurnAnimation& whiteAnimation,
                       CTurnAnimation& blackAnimation)
{
    // Any value other than BlackSide counts as White.
    if (sideToMove == BlackSide) {
        whiteAnimation.Stop();
        blackAnimation.Play();
    } else {
        whiteAnimation.Play();
        blackAnimation.Stop();
    }
}
