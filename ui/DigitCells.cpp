/*
 * Turns a text into one character per display cell, then draws each cell from the digit pictures.
 * DigitCellCharacters decides where the characters go and blanks anything it cannot show.
 * PaintDigitCells splits the client area into equal cells and uses the small or the large pictures
 * depending on whether a cell matches the picture size in device pixels.
 */
#include "ui/DigitCells.h"

#include "ui/Artwork.h"

#include <QPaintDevice>
#include <QPainter>
#include <QSize>

#include <algorithm>

std::string DigitCellCharacters(std::string_view text, int cells, bool rightAligned, bool withColon)
{
    std::string shown(static_cast<size_t>(std::max(cells, 0)), ' ');
    // The length is capped at 2^20, so it fits in an int.
    const int length = static_cast<int>(std::min<size_t>(text.size(), 1 << 20));
    // For example, "42" right-aligned in 5 cells starts at cell 3 and gives "   42". A text longer
    // than the cells gets offset 0, so "123456" shows "12345".
    const int offset = rightAligned ? std::max(cells - length, 0) : 0;
    for (int i = offset; i < cells; ++i) {
        const int index = i - offset;
        if (index >= length)
            break;
        const char c = text[static_cast<size_t>(index)];
        if (c >= '0' && c <= '9')
            shown[static_cast<size_t>(i)] = c;
        else if (c == ':' && withColon && !rightAligned)
            shown[static_cast<size_t>(i)] = ':';
    }
    return shown;
}

void PaintDigitCells(QPainter& painter, const QSize& client, std::string_view text, int cells,
                     bool rightAligned, bool withColon)
{
    if (cells <= 0)
        return;
    // Integer division leaves any leftover columns unpainted at the right; a width of 101 split
    // into 5 cells gives 20 pixels each with 1 spare.
    const int cellWidth = client.width() / cells;
    const int cellHeight = client.height();
    const std::string shown = DigitCellCharacters(text, cells, rightAligned, withColon);
    // A cell of the pictures' own size gets a plain copy; any other size is
    // drawn from the large pictures, smoothly, so the segments stay even.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const bool ownSize =
        qRound(cellWidth * ratio) == DigitWidth && qRound(cellHeight * ratio) == DigitHeight;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !ownSize);
    for (int i = 0; i < cells; ++i) {
        const char c = shown[static_cast<size_t>(i)];
        painter.drawPixmap(QRect(i * cellWidth, 0, cellWidth, cellHeight),
                           ownSize ? DigitPixmap(c) : LargeDigitPixmap(c));
    }
}
