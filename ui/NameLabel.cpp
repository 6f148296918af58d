/*
 * Paints a player's name, cut in the middle to the widget's width, on a black band fitted to the
 * drawn text. Tool-tip events get the full name only when it was cut.
 */
#include "ui/NameLabel.h"

#include "ui/ElidedText.h"

#include <QPainter>

CNameLabel::CNameLabel(const QString& text, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), text(text), alignment(alignment)
{}

void CNameLabel::SetText(const QString& newText)
{
    // An unchanged text skips the repaint.
    if (newText == text)
        return;
    text = newText;
    update();
}

QString CNameLabel::ShownText() const
{
    return ElideMiddle(fontMetrics(), text, width());
}

bool CNameLabel::event(QEvent* event)
{
    if (AnswerElidedToolTip(this, event, text, ShownText() != text))
        return true;
    return QWidget::event(event);
}

void CNameLabel::paintEvent(QPaintEvent*)
{
    if (text.isEmpty())
        return;
    QPainter painter(this);
    const int flags = int(alignment | Qt::AlignTop | Qt::TextSingleLine);
    const QString shown = ShownText();
    // The band is the text's bounding box clipped to the widget, so the rest of the label is left
    // unpainted and the pattern behind it shows.
    const QRect band = painter.fontMetrics().boundingRect(rect(), flags, shown).intersected(rect());
    painter.fillRect(band, Qt::black);
    painter.setPen(QColor(255, 0, 0));
    painter.drawText(rect(), flags, shown);
}
