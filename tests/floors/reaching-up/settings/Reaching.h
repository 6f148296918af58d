// Not compiled: a core file that breaks every rule the floor check knows.
#include "settings/Registry.h"
#include "ui/BoardView.h"
#include <QLabel>
#include <QString>
#include <QtGui/QImage>
