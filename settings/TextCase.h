#pragma once

#include <string_view>

// Names of keys, files and resources match without regard to (ASCII) case, as
// they did on the system the game was written for.
bool EqualNoCase(std::string_view a, std::string_view b);
