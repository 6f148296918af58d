#include "ui/NameLabel.h"

#include <QPainter>

CNameLabel::CNameLabel(const QString& text, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), text(text), alignment(alignment)
{}

void CNameLabel::SetText(const QString& newText)
{
    if (newText == text)
        return;
    text = newText;
    update();
}

void CNameLabel::paintEvent(QPaintEvent*)
{
    if (text.isEmpty())
        return;
    QPainter painter(this);
    const int flags = int(alignment | Qt::AlignTop | Qt::TextSingleLine);
    const QRect band = painter.fontMetrics().boundingRect(rect(), flags, text).intersected(rect());
    painter.fillRect(band, Qt::black);
    painter.setPen(QColor(255, 0, 0));
    painter.drawText(rect(), flags, text);
}
