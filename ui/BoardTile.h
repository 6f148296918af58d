#pragma once

#include <QImage>

#include <string>

// Reads the board tile `fileName` from the data folder's GFX/ or the user's
// board folder (names match without regard to case). A name that is not a
// plain file name, a missing or unreadable file, or a picture too large to be
// a tile gives a null image.
QImage ReadBoardTile(const std::string& fileName);
