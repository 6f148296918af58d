#include "ui/DigitCells.h"

#include "ui/Artwork.h"

#include <QPainter>
#include <QSize>

#include <algorithm>

std::string DigitCellCharacters(std::string_view text, int cells, bool rightAligned, bool withColon)
{
    std::string shown(static_cast<size_t>(std::max(cells, 0)), ' ');
    const int length = static_cast<int>(std::min<size_t>(text.size(), 1 << 20));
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
    const int cellWidth = client.width() / cells;
    const int cellHeight = client.height();
    const std::string shown = DigitCellCharacters(text, cells, rightAligned, withColon);
    // A plain copy: the pictures are pixel art and stay sharp when stretched.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int i = 0; i < cells; ++i)
        painter.drawPixmap(QRect(i * cellWidth, 0, cellWidth, cellHeight),
                           DigitPixmap(shown[static_cast<size_t>(i)]));
}
