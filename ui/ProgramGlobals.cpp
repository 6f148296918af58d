/*
 * Defines the program-wide globals. Only the board file name starts with a value.
 */
#include "ui/ProgramGlobals.h"

std::string BoardFileName = "Default.bmp";
std::string LocalPlayerName;
std::string GameNameBuffer;
bool SkipSaveOnExit = false;
