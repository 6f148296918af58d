/*
 * Draws the hint diamond centred in one square and sized from the square's width. Save and restore
 * keep the caller's pen, brush and antialiasing setting unchanged.
 */
#include "ui/HintMarker.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

void DrawHintMarker(QPainter& painter, const SquareRect& square)
{
    const qreal size = square.right - square.left;
    const qreal cx = square.left + size / 2.0;
    const qreal cy = square.top + size / 2.0;
    // A 50-pixel square gives half = 14, so the diamond is 28 pixels across, with a rim 2 pixels
    // wide (50 / 25).
    const qreal half = size * 0.28;
    const QPolygonF diamond{QPointF(cx, cy - half), QPointF(cx + half, cy), QPointF(cx, cy + half),
                            QPointF(cx - half, cy)};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(40, 30, 0), std::max(1.0, size / 25.0)));
    painter.setBrush(QColor(255, 200, 0));
    painter.drawPolygon(diamond);
    painter.restore();
}
