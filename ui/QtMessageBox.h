#pragma once

// Shows the program's message boxes as real dialogs: installs a handler for
// ShowMessageBox (settings/MessageBox.h) and returns the one it replaced, so
// that a caller can put it back.
#include "settings/MessageBox.h"

MessageBoxHandler InstallQtMessageBox();

// The answer of a QMessageBox button as the game's IDOK/IDYES/... number.
int MessageBoxAnswer(int standardButton);
