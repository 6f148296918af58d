/*
 * Picks the texts for the White (left) and Black (right) name labels from the game mode and the
 * local player's colour.
 */
#include "ui/PlayerNames.h"

#include "strings/LocalStrings.h"

namespace {
constexpr int StringComputer = 127;
constexpr int White = 1;
} // namespace

PlayerNameLabels PlayerNames(const PlayerNameSources& sources)
{
    if (sources.computerVsComputer) {
        const std::string computer = LoadLocalString(StringComputer);
        return {computer, computer};
    }
    std::string local;
    std::string other;
    if (sources.multiplayerActive) {
        local = sources.localPlayerName;
        other = sources.opponentName;
    } else {
        local = sources.nickname.empty() ? sources.profileName : sources.nickname;
        other = sources.secondPerson ? sources.secondName : LoadLocalString(StringComputer);
    }
    // Only colour 1 puts the local name on the left. Any other value is treated as Black and puts
    // it on the right.
    if (sources.yourColour == White)
        return {local, other};
    return {other, local};
}
