#pragma once

#include <string>

// What the two name labels are worked out from.
struct PlayerNameSources
{
    bool computerVsComputer = false;
    bool multiplayerActive = false;
    int yourColour = 0; // 0 = Black (right label), 1 = White (left label)
    std::string localPlayerName;
    std::string opponentName;
    std::string nickname;    // of the profile; used when not empty
    std::string profileName; // of the profile otherwise
    // A second person at this machine instead of the computer.
    bool secondPerson = false;
    std::string secondName;
};

// The left label belongs to White, the right one to Black.
struct PlayerNameLabels
{
    std::string left;
    std::string right;
};

// Both "Computer" in a demo; in a multiplayer game the local name under the
// local colour and the opponent's under the other; against the computer the
// profile's nickname (or its name) under the local colour and "Computer".
PlayerNameLabels PlayerNames(const PlayerNameSources& sources);
