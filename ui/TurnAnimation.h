#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <vector>

// The turn indicator beside a player's clock: an animation on black that plays
// while that side is to move. A stopped animation keeps its current frame.
class CTurnAnimation : public QWidget
{
    Q_OBJECT

public:
    explicit CTurnAnimation(QWidget* parent = nullptr);

    // From the first frame to the last, repeated without end.
    void Play();
    void Stop();
    bool IsPlaying() const { return timer.isActive(); }
    int CurrentFrame() const { return frame; }
    int FrameCount() const { return static_cast<int>(frames.size()); }

    QSize sizeHint() const override;

protected:
    void paintEvent(class QPaintEvent* event) override;

private:
    std::vector<QPixmap> frames;
    QTimer timer;
    int frame = 0;
};

// Plays the animation of the side to move (0 = Black) and stops the other's.
void ShowTurnIndicator(int sideToMove, CTurnAnimation& whiteAnimation,
                       CTurnAnimation& blackAnimation);
