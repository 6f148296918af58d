#pragma once

#include <cstdint>
#include <string>

// Helpers of the game controller (the game-flow half of CReversiDlg, whose
// members live in GameController.cpp).

// A clock value as "%M:%S": minutes within the hour and seconds, two digits
// each; after 59:59 the minutes start again at 00. Negative times show 00:00.
std::string FormatClock(int64_t seconds);

// A clock text read with "%d:%d" as minutes and seconds; what cannot be read
// counts as 0, a missing seconds field too.
int64_t ParseClock(const std::string& text);
