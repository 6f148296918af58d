/*
 * Reports a failed check in a stop-icon message box with a fixed text, then simply returns to the
 * caller.
 */
#include "Game/GameAssert.h"

#include "settings/MessageBox.h"

#include <cstdio>

void GameAssert(bool condition)
{
    if (condition)
        return;
    char text[128];
    std::snprintf(text, sizeof text, "Assert failed in sourcefile: %s on line %d", ".\\Game\\Game",
                  20);
    ShowMessageBox(text, "Internal Error", MB_OK | MB_ICONSTOP);
}
