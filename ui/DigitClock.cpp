/*
 * Shows a clock text in five digit cells: SetText stores the text and schedules a repaint, and
 * paintEvent draws it left-aligned with colons through PaintDigitCells.
 */
#include "ui/DigitClock.h"

#include "ui/Artwork.h"
#include "ui/DigitCells.h"

#include <QPainter>

CDigitClock::CDigitClock(QWidget* parent) : QWidget(parent) {}

void CDigitClock::SetText(const std::string& newText)
{
    text = newText;
    update();
}

QSize CDigitClock::sizeHint() const
{
    // One picture per cell at the pictures' own size.
    return QSize(Cells * DigitWidth, DigitHeight);
}

void CDigitClock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintDigitCells(painter, size(), text, Cells, false, true);
}
