#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class CGame;

// The one kept game of a player: the session record of CGame, 1760 bytes,
// stored as "SavedGame" under the player's key.
constexpr std::size_t SavedGameSize = 1760;
using SavedGameRecord = std::array<uint8_t, SavedGameSize>;

// The run-time links (engine, worker) are written as zero.
SavedGameRecord EncodeSavedGame(const CGame& game);

// Puts the record into `game`. A record that does not hold a valid game
// (cells outside 0..2, sides outside 0..1, disc counts that do not match the
// board, more than 48 listed or 64 recorded moves, squares off the board, a
// skill level outside 1..9, an unknown state of play) is refused: false, and
// the game is left exactly as it was.
bool DecodeSavedGame(std::span<const uint8_t, SavedGameSize> record, CGame& game);

// Stores the game; false when it is not the local player's turn (nothing is
// written) or the store fails.
bool SaveGame(CGame& game, const std::string& player);

// Stops a running search first, then restores the player's saved game; false
// when there is none, it is damaged, or the store fails, with the game as it was.
bool LoadGame(CGame& game, const std::string& player);

// The elapsed time as "%M:%S": minutes within the hour and seconds, two digits each.
std::string FormatClockText(int64_t elapsedSeconds);

// A clock text read with "%d:%d" as minutes and seconds; a number that is not
// there counts 0.
int64_t ParseClockText(std::string_view text);
