/*
 * Registry-backed reset and uninstall for the current player. ResetPlayerSettings and
 * UninstallSettings delete the values listed in PlayerValueNames and then recreate or delete keys,
 * reporting any ERegistryException with its own message instead of passing it on. CSetupProp
 * offers them as buttons, updates the program's SkipSaveOnExit through its reference, and signals
 * a reset so holders of in-memory copies can follow.
 */
#include "ui/prefs/SetupProp.h"

#include "settings/MessageBox.h"
#include "settings/PlayerData.h"
#include "settings/Registry.h"
#include "strings/LocalStrings.h"
#include "strings/WindowText.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int IDS_PROGRAM_TITLE = 111;
constexpr int IDS_SETTINGS_REMOVED = 119;
constexpr int IDS_RESET_GROUP = 1250;
constexpr int IDS_RESET_TEXT = 1251;
constexpr int IDS_RESET_BUTTON = 1252;
constexpr int IDS_UNINSTALL_GROUP = 1253;
constexpr int IDS_UNINSTALL_TEXT = 1254;
constexpr int IDS_UNINSTALL_BUTTON = 1255;

// Deletes the player's values; false when the key could not be opened.
bool RemovePlayerValues(CRegistry& registry)
{
    try {
        // A failure opening the key or deleting any value lands in the catch, and the values after
        // it in the list stay in place.
        registry.OpenKey(RegistryBasePath + CurrentPlayerName, false);
        for (const char* name : PlayerValueNames)
            registry.DeleteValue(name);
        registry.CloseKey();
        return true;
    } catch (const ERegistryException& error) {
        error.ShowMessage();
        return false;
    }
}

// The returned group is not parented yet; it gets an owner from the layout it is added to.
QGroupBox* TextGroup(int title, int text, QPushButton* button)
{
    auto* group = new QGroupBox(WindowText(title));
    auto* label = new QLabel(WindowText(text));
    label->setWordWrap(true);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(label);
    layout->addWidget(button, 0, Qt::AlignLeft);
    return group;
}

} // namespace

void ResetPlayerSettings()
{
    const std::string playerKey = RegistryBasePath + CurrentPlayerName;
    CRegistry registry;
    // The key itself is deleted only when all its values were removed; otherwise it stays and is
    // merely opened again below.
    if (RemovePlayerValues(registry))
        registry.DeleteKey(playerKey);
    try {
        // Re-creates the player's key, now empty; an error is shown but does not stop the caller.
        registry.OpenKey(playerKey, true);
        registry.CloseKey();
    } catch (const ERegistryException& error) {
        error.ShowMessage();
    }
}

void UninstallSettings()
{
    CRegistry registry;
    // The result is ignored, so the install mark and the keys are still handled when the player's
    // values could not be removed.
    RemovePlayerValues(registry);
    try {
        registry.OpenKey(RegistryVersionPath, false);
        registry.DeleteValue("Installed");
        registry.CloseKey();
    } catch (const ERegistryException& error) {
        error.ShowMessage();
    }
    // A fresh object has no key open, so these are relative to the user's root
    // key; a key that still holds other players stays.
    CRegistry root;
    root.DeleteKey(RegistryBasePath + CurrentPlayerName);
    root.DeleteKey(RegistryVersionPath);
    root.DeleteKey(RegistryProductPath);
}

CSetupProp::CSetupProp(bool& skipSaveOnExit, QWidget* parent)
    : CPropertyPage(parent), skipSaveOnExit(skipSaveOnExit),
      resetButton(new QPushButton(WindowText(IDS_RESET_BUTTON))),
      uninstallButton(new QPushButton(WindowText(IDS_UNINSTALL_BUTTON)))
{
    setObjectName("setupPage");
    resetButton->setObjectName("reset");
    uninstallButton->setObjectName("uninstall");
    connect(resetButton, &QPushButton::clicked, this, &CSetupProp::Reset);
    connect(uninstallButton, &QPushButton::clicked, this, &CSetupProp::Uninstall);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TextGroup(IDS_RESET_GROUP, IDS_RESET_TEXT, resetButton));
    QGroupBox* uninstall = TextGroup(IDS_UNINSTALL_GROUP, IDS_UNINSTALL_TEXT, uninstallButton);
    uninstall->setObjectName("uninstallGroup");
    // Removing the program is the package manager's work; the part stays
    // hidden, as it was in the original.
    uninstall->setVisible(false);
    layout->addWidget(uninstall);
    layout->addStretch(1);
}

void CSetupProp::Reset()
{
    ResetPlayerSettings();
    // Saving resumes so the reset values can be stored again; the button is then disabled, so it
    // works once per dialog.
    skipSaveOnExit = false;
    resetButton->setEnabled(false);
    // The sheet connects this to ResetInMemory, which resets its own data and then emits its own
    // SettingsReset.
    emit SettingsReset();
}

void CSetupProp::Uninstall()
{
    UninstallSettings();
    // Set so that nothing is written back over the removed values, neither by a later Apply of the
    // server page nor by the main window's save of its options.
    skipSaveOnExit = true;
    uninstallButton->setEnabled(false);
    ShowMessageBox(LoadLocalString(IDS_SETTINGS_REMOVED), LoadLocalString(IDS_PROGRAM_TITLE),
                   MB_OK | MB_ICONINFORMATION);
}
