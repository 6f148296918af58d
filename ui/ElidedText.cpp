/*
 * Lets a QLabel show its text cut in the middle. ElideInTheMiddle installs a CMiddleElider, which
 * is parented to the label and so is deleted with it. The elider takes over the label's paint
 * events and draws the elided text itself. It answers tool-tip events through AnswerElidedToolTip,
 * so the whole text shows whenever the drawn text differs from text().
 */
#include "ui/ElidedText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace {

// Paints the label it belongs to, cut in the middle where needed.
class CMiddleElider : public QObject
{
public:
    explicit CMiddleElider(QLabel* label) : QObject(label), label(label) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != label)
            return false;
        if (event->type() == QEvent::Paint) {
            Paint();
            return true;
        }
        // A non-paint event that is not a tool tip passes on, because AnswerElidedToolTip returns
        // false for it.
        return AnswerElidedToolTip(label, event, label->text(), Shown() != label->text());
    }

private:
    QRect TextRect() const
    {
        // A negative indent counts as none.
        const int indent = std::max(label->indent(), 0);
        return label->contentsRect().adjusted(label->margin() + indent, label->margin(),
                                              -label->margin() - indent, -label->margin());
    }

    QString Shown() const
    {
        return ElideMiddle(label->fontMetrics(), label->text(), TextRect().width());
    }

    void Paint()
    {
        QPainter painter(label);
        label->style()->drawItemText(&painter, TextRect(),
                                     int(label->alignment() | Qt::TextSingleLine), label->palette(),
                                     label->isEnabled(), Shown(), label->foregroundRole());
    }

    QLabel* label;
};

} // namespace

QString ElideMiddle(const QFontMetrics& metrics, const QString& text, int width)
{
    // A text that fits comes back unchanged, without an ellipsis.
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    return metrics.elidedText(text, Qt::ElideMiddle, std::max(width, 0));
}

bool AnswerElidedToolTip(QWidget* widget, QEvent* event, const QString& whole, bool cut)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    // A cut text shows whole. Otherwise the widget's own tip shows, or any open tip is hidden when
    // it has none. Either way the event counts as handled.
    if (cut)
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), whole, widget);
    else if (widget->toolTip().isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), widget->toolTip(), widget);
    return true;
}

void ElideInTheMiddle(QLabel* label)
{
    label->setWordWrap(false);
    label->setTextFormat(Qt::PlainText);
    // An ignored horizontal policy lets the layout make the label narrower than its text.
    label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
    label->installEventFilter(new CMiddleElider(label));
}
