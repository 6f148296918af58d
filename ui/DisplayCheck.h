#pragma once

#include <string>

// Whether the window system can be reached, asked before QApplication is made:
// Qt ends the process when it finds no display, and a player deserves a
// sentence instead. Returns an empty text when a display looks usable (or a
// platform was chosen by QT_QPA_PLATFORM), else what is missing.
std::string FindDisplayProblem();
