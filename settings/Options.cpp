/*
 * Loads and saves a player's display and sound options as registry values under the player's key.
 * Any registry error is shown to the user, and the call returns false.
 */
#include "settings/Options.h"

#include "settings/Registry.h"

namespace {

// Calls the toggle twice in a row. An empty toggle is skipped, so a caller may leave any of them
// unset.
void RunTwice(const std::function<void()>& toggle)
{
    if (!toggle)
        return;
    toggle();
    toggle();
}

} // namespace

bool LoadOptions(const std::string& player, OptionFlags& flags, std::string& boardFileName,
                 const OptionToggles& toggles)
{
    try {
        CRegistry registry;
        registry.OpenKey(RegistryBasePath + player, true);
        // Any nonzero stored value reads as true.
        flags.showMoves = registry.ReadInteger("ShowMoves") != 0;
        flags.markLast = registry.ReadInteger("MarkLast") != 0;
        flags.altStartPos = registry.ReadInteger("AltStartPos") != 0;
        flags.sound = registry.ReadInteger("Sound") != 0;
        registry.ReadString("Board", boardFileName);
        // An empty board name falls back to "default.bmp".
        if (boardFileName.empty())
            boardFileName = "default.bmp";
        // The toggles run only after every flag and the board name are read, always in this order.
        // A registry error before this point leaves flags partly updated.
        RunTwice(toggles.sound);
        RunTwice(toggles.markLast);
        RunTwice(toggles.showMoves);
        RunTwice(toggles.altStartPos);
        registry.CloseKey();
    } catch (const ERegistryException& error) {
        error.ShowMessage();
        return false;
    }
    return true;
}

bool SaveOptions(const std::string& player, const OptionFlags& flags,
                 const std::string& boardFileName)
{
    try {
        CRegistry registry;
        registry.OpenKey(RegistryBasePath + player, true);
        registry.WriteInteger("ShowMoves", flags.showMoves);
        registry.WriteInteger("MarkLast", flags.markLast);
        registry.WriteInteger("AltStartPos", flags.altStartPos);
        registry.WriteInteger("Sound", flags.sound);
        registry.WriteString("Board", boardFileName);
        registry.CloseKey();
    } catch (const ERegistryException& error) {
        error.ShowMessage();
        return false;
    }
    return true;
}
