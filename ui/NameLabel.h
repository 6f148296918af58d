#pragma once

#include <QWidget>

// A player's name above the board: red text on a black band just as wide as
// the text, the window's pattern showing around it. A name too long for the
// label is cut in the middle, and shown whole as the tool tip.
class CNameLabel : public QWidget
{
    Q_OBJECT
public:
    CNameLabel(const QString& text, Qt::Alignment alignment, QWidget* parent);

    void SetText(const QString& newText);
    QString Text() const { return text; }
    // The text as it is drawn.
    QString ShownText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(class QPaintEvent* event) override;

private:
    QString text;
    Qt::Alignment alignment;
};
