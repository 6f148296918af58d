#pragma once

// Installs, once per program, the accessible interfaces of the game's own
// widgets: the board as a table of squares, the announcer as a notification.
void InstallAccessibleInterfaces();
