#pragma once

#include <QWidget>

// Tells a screen reader what just happened on the board: a notification
// whose name is the latest news, raised as a name change each time, even
// when the same words come twice. It takes no room in the window.
class CMoveAnnouncer : public QWidget
{
    Q_OBJECT
public:
    explicit CMoveAnnouncer(QWidget* parent = nullptr);

    void Announce(const QString& text);
    QString LastAnnouncement() const { return accessibleName(); }
};
