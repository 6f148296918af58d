#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

// Scrolls a long text upward one pixel per tick in an endless loop. The text
// is cut into lines at a separator; the last character of a line picks its
// style (three headings by TAB, LF and CR) or marks it as the name of a
// picture ("^"); any other line is normal text.
class CCreditsScroller : public QWidget
{
    Q_OBJECT

public:
    enum class LineStyle
    {
        Heading1,
        Heading2,
        Heading3,
        Normal,
        Picture
    };

    // Finds the picture a picture line names; a null image draws nothing. By
    // default the pictures come from the program's resources.
    using PictureLoader = std::function<QImage(const QString& name)>;

    explicit CCreditsScroller(QWidget* parent = nullptr);
    ~CCreditsScroller() override;

    // Selects speed `index` (0 slow, 1 normal, 2 fast); a non-zero interval
    // also replaces that speed's period in milliseconds.
    void SetSpeed(int index, int interval = 0);
    // 0 is the background, 1 to 4 heading 1, heading 2, heading 3 and normal.
    void SetColour(int index, QColor colour);
    // 0 to 3: heading 1, heading 2, heading 3, normal.
    void SetFontHeight(int index, int height);
    // 0 to 3: the markers of heading 1, heading 2, heading 3 and pictures.
    void SetStyleMarker(int index, QChar marker);
    void SetText(const QString& text, QChar separator);
    void SetPictureLoader(PictureLoader loader);

    void Start();
    void Stop();

    // One step of the scroll: what the timer does each period.
    void Tick();

    bool IsRunning() const { return timer.isActive(); }
    int TickInterval() const;
    int Speed() const { return speed; }
    int LineCount() const { return static_cast<int>(lines.size()); }
    int CurrentLine() const { return current; }
    LineStyle StyleOf(int line) const;
    // Pixels of height the line occupies while it scrolls past.
    int LineHeight(int line) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void BeginLine(int index);
    void RenderCurrentLine();
    void EnsureBackBuffer();
    void ScrollUpOnePixel();
    QFont FontFor(LineStyle style) const;
    QString VisibleText(int line) const;

    // Pixels moved per tick: one up.
    static constexpr int scrollStep = -1;

    std::array<int, 3> tickIntervals{70, 40, 10};
    int speed = 1;
    QColor backgroundColour{0, 0, 0};
    std::array<QColor, 4> textColours{QColor(255, 255, 255), QColor(255, 255, 255),
                                      QColor(255, 255, 255), QColor(255, 255, 255)};
    std::array<int, 4> fontHeights{21, 19, 17, 15};
    std::array<QChar, 4> styleMarkers{QChar(9), QChar(10), QChar(13), QChar('^')};
    PictureLoader pictureLoader;

    QStringList lines;
    int current = -1;
    int currentHeight = 0;
    int shownRows = 0;
    // The current line drawn whole, from which each tick copies one row.
    QImage currentImage;
    // While a picture line scrolls in, its picture.
    QImage currentPicture;
    QImage backBuffer;
    QBasicTimer timer;
};
