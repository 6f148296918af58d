#include "ui/ProgramGlobals.h"

std::string BoardFileName = "Default.bmp";
std::string LocalPlayerName;
std::string OpponentName;
std::string GameNameBuffer;
bool SkipSaveOnExit = false;
