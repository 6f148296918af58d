#pragma once

#include "ui/BoardCursor.h"

class QPainter;

// The hint's mark on an empty square: a gold diamond with a dark rim. Its
// shape tells it from the rings of the last move and of the possible moves,
// and its two colours show on light and dark tiles alike.
void DrawHintMarker(QPainter& painter, const SquareRect& square);
