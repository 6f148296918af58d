#pragma once

#include <QRect>

// The game's dialogs were laid out in dialog units of an 8-point system font;
// the main window's 282 x 310 units are 421 x 505 pixels, and every dialog of
// the program keeps that same scale so they all look of a piece.
inline QRect DialogUnitsToPixels(int x, int y, int width, int height)
{
    auto horizontal = [](int units) { return units * 421 / 282; };
    auto vertical = [](int units) { return units * 505 / 310; };
    return {horizontal(x), vertical(y), horizontal(width), vertical(height)};
}
