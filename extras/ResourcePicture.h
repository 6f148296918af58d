#pragma once

#include <QImage>
#include <QString>

// The program's pictures by the resource names its dialogs and credits use:
// "DSCLOGO" is the product logo, "IDB_KVLOGO" the makers' emblem; any other
// name is looked up among the compiled-in pictures by file name without
// extension, regardless of case. A null image when there is none.
QImage LoadResourcePicture(const QString& name);
