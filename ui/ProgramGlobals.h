#pragma once

#include <string>

// Program-wide texts and flags that live for the whole run, beside
// CurrentPlayerName (settings/PlayerData.h) and the registry paths.

// File name of the board tile inside "GFX/".
extern std::string BoardFileName;
// The player's name shown and sent in a multiplayer game.
extern std::string LocalPlayerName;
// The name under which a hosted game is announced.
extern std::string GameNameBuffer;
// While set, the main window writes no settings when it closes (after the
// preferences' uninstall).
extern bool SkipSaveOnExit;
