#pragma once

#include <string>
#include <string_view>

class QPainter;
class QSize;

// What each cell of a digit display shows: a digit, ':' or ' ' (blank).
// Right-aligned displays put blanks before a short text; left-aligned ones
// start at the first cell. Characters beyond the last cell are not shown; a
// colon is shown only where `withColon` allows it and only left-aligned.
std::string DigitCellCharacters(std::string_view text, int cells, bool rightAligned,
                                bool withColon);

// Draws the cells side by side, each picture stretched to its cell.
void PaintDigitCells(QPainter& painter, const QSize& client, std::string_view text, int cells,
                     bool rightAligned, bool withColon);
