#include "extras/CreditsScroller.h"

#include "extras/ResourcePicture.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimerEvent>

#include <cstring>

CCreditsScroller::CCreditsScroller(QWidget* parent)
    : QWidget(parent), pictureLoader(&LoadResourcePicture)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CCreditsScroller::~CCreditsScroller()
{
    Stop();
}

void CCreditsScroller::SetSpeed(int index, int interval)
{
    if (index < 0 || index >= static_cast<int>(tickIntervals.size()))
        return;
    speed = index;
    if (interval > 0)
        tickIntervals[index] = interval;
    if (IsRunning())
        Start();
}

void CCreditsScroller::SetColour(int index, QColor colour)
{
    if (index == 0)
        backgroundColour = colour;
    else if (index >= 1 && index <= 4)
        textColours[index - 1] = colour;
    else
        return;
    RenderCurrentLine();
}

void CCreditsScroller::SetFontHeight(int index, int height)
{
    if (index < 0 || index >= static_cast<int>(fontHeights.size()) || height <= 0)
        return;
    fontHeights[index] = height;
}

void CCreditsScroller::SetStyleMarker(int index, QChar marker)
{
    if (index < 0 || index >= static_cast<int>(styleMarkers.size()))
        return;
    styleMarkers[index] = marker;
}

void CCreditsScroller::SetText(const QString& text, QChar separator)
{
    // Empty pieces stay: each is a blank line, a gap in the credits.
    lines = text.split(separator, Qt::KeepEmptyParts);
    BeginLine(0);
}

void CCreditsScroller::SetPictureLoader(PictureLoader loader)
{
    pictureLoader = std::move(loader);
}

void CCreditsScroller::Start()
{
    timer.start(TickInterval(), this);
}

void CCreditsScroller::Stop()
{
    timer.stop();
}

int CCreditsScroller::TickInterval() const
{
    return tickIntervals[speed];
}

CCreditsScroller::LineStyle CCreditsScroller::StyleOf(int line) const
{
    if (line < 0 || line >= lines.size() || lines[line].isEmpty())
        return LineStyle::Normal;
    const QChar last = lines[line].back();
    if (last == styleMarkers[0])
        return LineStyle::Heading1;
    if (last == styleMarkers[1])
        return LineStyle::Heading2;
    if (last == styleMarkers[2])
        return LineStyle::Heading3;
    if (last == styleMarkers[3])
        return LineStyle::Picture;
    return LineStyle::Normal;
}

int CCreditsScroller::LineHeight(int line) const
{
    if (line < 0 || line >= lines.size())
        return 0;
    switch (StyleOf(line)) {
    case LineStyle::Heading1:
        return fontHeights[0];
    case LineStyle::Heading2:
        return fontHeights[1];
    case LineStyle::Heading3:
        return fontHeights[2];
    case LineStyle::Normal:
        return fontHeights[3];
    case LineStyle::Picture:
        return pictureLoader ? pictureLoader(VisibleText(line)).height() : 0;
    }
    return 0;
}

void CCreditsScroller::Tick()
{
    // A line of no height (a picture that is missing) is passed over at once;
    // the bound keeps a text of nothing but such lines from looping forever.
    for (int skipped = 0; current >= 0 && shownRows >= currentHeight; ++skipped) {
        if (skipped > lines.size()) {
            currentImage = QImage();
            currentPicture = QImage();
            break;
        }
        BeginLine((current + 1) % static_cast<int>(lines.size()));
    }
    ++shownRows;
    ScrollUpOnePixel();
    update();
}

void CCreditsScroller::BeginLine(int index)
{
    current = lines.isEmpty() ? -1 : index;
    shownRows = 0;
    // The picture is loaded once for the time its line scrolls in, and the
    // one before it released.
    currentPicture = QImage();
    if (current >= 0 && StyleOf(current) == LineStyle::Picture && pictureLoader)
        currentPicture = pictureLoader(VisibleText(current));
    currentHeight =
        StyleOf(current) == LineStyle::Picture ? currentPicture.height() : LineHeight(current);
    RenderCurrentLine();
}

void CCreditsScroller::RenderCurrentLine()
{
    currentImage = QImage();
    if (current < 0 || currentHeight <= 0 || width() <= 0)
        return;
    currentImage = QImage(width(), currentHeight, QImage::Format_RGB32);
    currentImage.fill(backgroundColour);
    QPainter painter(&currentImage);
    const LineStyle style = StyleOf(current);
    if (style == LineStyle::Picture) {
        painter.drawImage((width() - currentPicture.width()) / 2, 0, currentPicture);
        return;
    }
    painter.setFont(FontFor(style));
    painter.setPen(textColours[static_cast<int>(style)]);
    painter.drawText(QRect(0, 0, width(), currentHeight),
                     Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                     VisibleText(current));
}

void CCreditsScroller::EnsureBackBuffer()
{
    // A hidden widget learns of its size only when shown, so the size is
    // checked wherever the buffer is used, not only on resize events.
    if (backBuffer.size() == size())
        return;
    // Keep what has scrolled in, anchored at the bottom where new rows enter.
    QImage resized(size(), QImage::Format_RGB32);
    resized.fill(backgroundColour);
    if (!backBuffer.isNull()) {
        QPainter painter(&resized);
        painter.drawImage(0, resized.height() - backBuffer.height(), backBuffer);
    }
    backBuffer = resized;
    RenderCurrentLine();
}

void CCreditsScroller::ScrollUpOnePixel()
{
    EnsureBackBuffer();
    if (backBuffer.isNull())
        return;
    const int rows = backBuffer.height();
    const qsizetype rowBytes = backBuffer.bytesPerLine();
    const int step = -scrollStep;
    if (rows > step)
        std::memmove(backBuffer.bits(), backBuffer.bits() + rowBytes * step,
                     static_cast<size_t>(rowBytes * (rows - step)));
    uchar* bottom = backBuffer.scanLine(rows - 1);
    const int row = shownRows - 1;
    if (!currentImage.isNull() && row >= 0 && row < currentImage.height() &&
        currentImage.width() == backBuffer.width())
        std::memcpy(bottom, currentImage.constScanLine(row), static_cast<size_t>(rowBytes));
    else
        std::fill_n(reinterpret_cast<QRgb*>(bottom), backBuffer.width(), backgroundColour.rgb());
}

QFont CCreditsScroller::FontFor(LineStyle style) const
{
    const int height = fontHeights[static_cast<int>(style)];
    QFont font(QStringLiteral("Arial"));
    // The normal lines were designed with a thin weight that the designers'
    // own system drew in the regular face; a real thin face would be too
    // faint on black, so ask for what they saw.
    font.setWeight(style == LineStyle::Normal ? QFont::Normal : QFont::Bold);
    // The height is that of the whole text cell, ascent plus descent, so the
    // glyphs fit the line's rows; a pixel size alone would overflow them.
    font.setPixelSize(height);
    const int cell = QFontMetrics(font).height();
    if (cell > height)
        font.setPixelSize(std::max(1, height * height / cell));
    return font;
}

QString CCreditsScroller::VisibleText(int line) const
{
    if (line < 0 || line >= lines.size())
        return {};
    return StyleOf(line) == LineStyle::Normal ? lines[line] : lines[line].chopped(1);
}

void CCreditsScroller::paintEvent(QPaintEvent* event)
{
    EnsureBackBuffer();
    QPainter painter(this);
    if (backBuffer.isNull())
        painter.fillRect(event->rect(), backgroundColour);
    else
        painter.drawImage(event->rect(), backBuffer, event->rect());
}

void CCreditsScroller::resizeEvent(QResizeEvent*)
{
    EnsureBackBuffer();
}

void CCreditsScroller::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == timer.timerId())
        Tick();
    else
        QWidget::timerEvent(event);
}
