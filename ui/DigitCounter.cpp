#include "ui/DigitCounter.h"

#include "ui/Artwork.h"
#include "ui/DigitCells.h"

#include <QPainter>

CDigitCounter::CDigitCounter(QWidget* parent, bool rightAlignedCells)
    : QWidget(parent), rightAligned(rightAlignedCells)
{}

void CDigitCounter::SetValue(unsigned value)
{
    SetText(std::to_string(value));
}

unsigned CDigitCounter::Value() const
{
    unsigned long long value = 0;
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i == text.size() || text[i] < '0' || text[i] > '9')
        return 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        if (value > 0xFFFFFFFFull)
            return 0;
    }
    return static_cast<unsigned>(value);
}

void CDigitCounter::SetText(const std::string& newText)
{
    text = newText;
    update();
}

QSize CDigitCounter::sizeHint() const
{
    return QSize(Cells * DigitWidth, DigitHeight);
}

void CDigitCounter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintDigitCells(painter, size(), text, Cells, rightAligned, false);
}
