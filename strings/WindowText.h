#pragma once

#include "strings/LocalStrings.h"

#include <QString>

// A numbered text of the program (from the language file when it has one) as
// a Qt string.
inline QString WindowText(int id)
{
    return QString::fromStdString(LoadLocalString(id));
}

// A numbered text with one "%d" filled in.
inline QString WindowText(int id, int value)
{
    return QString::fromStdString(LoadLocalString(id, value));
}
