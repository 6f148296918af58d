/*
 * Keeps a counter's text, sets it from a number or reads it back as one, and paints it through
 * PaintDigitCells into Cells digit cells of DigitWidth by DigitHeight.
 */
#include "ui/DigitCounter.h"

#include "ui/Artwork.h"
#include "ui/DigitCells.h"

#include <QPainter>

#include <charconv>

CDigitCounter::CDigitCounter(QWidget* parent, bool rightAlignedCells)
    : QWidget(parent), rightAligned(rightAlignedCells)
{}

void CDigitCounter::SetValue(unsigned value)
{
    SetText(std::to_string(value));
}

unsigned CDigitCounter::Value() const
{
    // Leading blanks are skipped, so " 7" parses from index 1 and gives 7; an empty or all-blank
    // text, or one too large for unsigned, gives 0.
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return 0;
    unsigned value = 0;
    const std::from_chars_result parsed =
        std::from_chars(text.data() + start, text.data() + text.size(), value);
    return parsed.ec == std::errc() ? value : 0;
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
