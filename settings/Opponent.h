#pragma once

#include <string>

// Whom the player plays in single play: the computer, or a second person at
// the same machine, whose name is asked when the choice is made.
struct OpponentChoice
{
    bool person = false;
    // Empty until the user types one: the window then shows the default name
    // in the user's language ("Player 2").
    std::string secondName;
};

// The longest second name in bytes, as long as a network player's name.
constexpr size_t MaxSecondNameBytes = 31;

// Reads "Opponent" and "SecondPlayer" from the player's key. Players from
// before the choice existed have neither: they keep the defaults, silently.
OpponentChoice LoadOpponentChoice(const std::string& player);
// Writes both values; false on a store failure.
bool SaveOpponentChoice(const std::string& player, const OpponentChoice& choice);
