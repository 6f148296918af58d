#pragma once

#include <QString>

class QEvent;
class QFontMetrics;
class QLabel;
class QWidget;

// Names up to their full length must stay readable where there is no room:
// cut in the middle with "…", so both ends show, with the whole text as a
// tool tip.

// `text` as it fits into `width` pixels, cut in the middle when it must be.
QString ElideMiddle(const QFontMetrics& metrics, const QString& text, int width);

// Answers a tool-tip event of `widget` with the whole text while what is shown
// is cut; true when the event was a tool-tip event.
bool AnswerElidedToolTip(QWidget* widget, QEvent* event, const QString& whole, bool cut);

// From now on `label` draws its text cut in the middle when it does not fit,
// and takes no more width than its layout gives it. Its text() stays whole.
void ElideInTheMiddle(QLabel* label);
