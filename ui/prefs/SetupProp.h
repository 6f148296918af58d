#pragma once

#include "ui/prefs/PropertyPage.h"

class QPushButton;

// The player's stored values that "&Reset" and "&UnInstall" remove, in the
// order they are removed.
inline constexpr const char* PlayerValueNames[] = {
    "AltStartPos", "MarkLast", "ShowMoves", "Sound", "WindowsPos", "PlayerData", "SavedGame"};

// Removes the current player's stored settings, profile and saved game, then
// makes the player's key again, empty.
void ResetPlayerSettings();
// Removes the current player's values, the first-start mark and the program's
// keys as far as they are empty.
void UninstallSettings();

// "Setup": "&Reset" restores every setting and the statistics of the player;
// the "&UnInstall" part of the page is hidden.
class CSetupProp : public CPropertyPage
{
    Q_OBJECT

public:
    // `skipSaveOnExit` is the program's SkipSaveOnExit.
    CSetupProp(bool& skipSaveOnExit, QWidget* parent = nullptr);

    void Reset();
    void Uninstall();

signals:
    // The stored settings are gone; whoever holds them in memory resets them too.
    void SettingsReset();

protected:
    void OnInitDialog() override {}

private:
    bool& skipSaveOnExit;
    QPushButton* resetButton;
    QPushButton* uninstallButton;
};
