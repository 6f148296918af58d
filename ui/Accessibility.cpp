/*
 * Registers a Qt accessibility factory once per process: the board view gets a table interface,
 * the move announcer a plain notification widget. Every other class gets nullptr, so Qt falls back
 * to its defaults.
 */
#include "ui/Accessibility.h"

#include "ui/BoardAccessible.h"
#include "ui/BoardView.h"
#include "ui/MoveAnnouncer.h"

#include <mutex>

namespace {

QAccessibleInterface* GameWidgetInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("CBoardView"))
        return new CBoardAccessible(static_cast<CBoardView*>(object));
    if (className == QLatin1String("CMoveAnnouncer"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces()
{
    static std::once_flag installed;
    // call_once keeps repeated calls from installing the same factory twice.
    std::call_once(installed, [] { QAccessible::installFactory(&GameWidgetInterface); });
}
