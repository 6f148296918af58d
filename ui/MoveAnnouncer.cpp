/*
 * Announces text through the accessible name of a 1-by-1 widget that never takes focus.
 */
#include "ui/MoveAnnouncer.h"

#include <QAccessible>

CMoveAnnouncer::CMoveAnnouncer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("announcer"));
    setFixedSize(1, 1);
    setFocusPolicy(Qt::NoFocus);
}

void CMoveAnnouncer::Announce(const QString& text)
{
    const bool same = text == accessibleName();
    setAccessibleName(text);
    // For unchanged text the name-change event is raised here, so a repeated announcement is still
    // reported.
    if (same) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}
