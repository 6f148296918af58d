#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The four options of the Options menu, as the main window holds them (0 or 1).
struct OptionFlags
{
    uint8_t showMoves = 0;
    uint8_t markLast = 0;
    uint8_t altStartPos = 0;
    uint8_t sound = 1;
};

// The main window's toggle operations; LoadOptions runs each twice so that the
// option ends as read and its menu item shows it.
struct OptionToggles
{
    std::function<void()> sound;
    std::function<void()> markLast;
    std::function<void()> showMoves;
    std::function<void()> altStartPos;
};

// Reads "ShowMoves", "MarkLast", "AltStartPos", "Sound" and "Board" from the
// player's key into `flags` and `boardFileName`. The first missing option ends
// the reading with false: the flags read before it keep their new values, the
// others stay as they were, "Board" is not read and no toggle runs.
bool LoadOptions(const std::string& player, OptionFlags& flags, std::string& boardFileName,
                 const OptionToggles& toggles);

// Writes the four options and "Board" in that order; false on a store failure,
// with the values written so far kept.
bool SaveOptions(const std::string& player, const OptionFlags& flags,
                 const std::string& boardFileName);
