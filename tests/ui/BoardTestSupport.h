#pragma once

#include "support/TestDataFolder.h"

#include <QColor>
#include <QImage>

#include <string>

class CBoardView;

// A board tile in the folder's GFX/, of one colour except its top-left pixel.
void AddTile(const TestDataFolder& data, const std::string& name, int width, QColor fill,
             QColor corner);

// The colour the view shows at a pixel of its own coordinates.
QColor ShownPixel(const CBoardView& view, int x, int y);

// Channel by channel within `tolerance`; edges of drawn ellipses are smoothed.
bool Near(QColor a, QColor b, int tolerance = 6);
std::string Describe(QColor c);
