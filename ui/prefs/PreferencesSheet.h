#pragma once

#include <QDialog>

#include <functional>
#include <string>

class CBackgroundProp;
class CPlayerData;
class CPlayerProp;
class CPropertyPage;
class CServerProp;
class CSetupProp;
class ServerSetup;
class QDialogButtonBox;
class QTabWidget;

// What the preferences edit: the window's profile and server defaults, the
// program's board tile name and its SkipSaveOnExit.
struct PreferencesData
{
    CPlayerData& profile;
    ServerSetup& server;
    std::string& boardFileName;
    bool& skipSaveOnExit;
};

// "Discora Preferences": the pages Player, Server setup (multiplayer), Board
// and Setup, with OK, Cancel and Apply. A page is filled when first shown and
// checked when left; OK and Apply apply every page that was shown. Cancel
// undoes nothing that was applied before (nor a board taken by double click).
class CPreferencesSheet : public QDialog
{
    Q_OBJECT

public:
    CPreferencesSheet(QWidget* owner, PreferencesData data);

    // F1 in the sheet opens the help at its contents through this.
    void SetHelpHandler(std::function<void()> handler) { help = std::move(handler); }

    // Leaves the shown page if its checks pass and applies every page that
    // was shown; false when a page refused (the sheet then shows that page).
    bool Apply();
    void accept() override;

    QTabWidget* Pages() const { return tabs; }

signals:
    // "&Reset" removed the stored settings: the profile, the board name and
    // the sheet's pages are back at their defaults; the owner resets what it
    // holds itself (options, window placement, skill level).
    void SettingsReset();

private:
    void PageChanged(int index);
    void ReturnToPage(int index);
    void UpdateApplyButton();
    void ResetInMemory();
    CPropertyPage* Page(int index) const;

    PreferencesData data;
    QTabWidget* tabs;
    QDialogButtonBox* buttons;
    CPlayerProp* playerPage;
    CServerProp* serverPage;
    CBackgroundProp* boardPage;
    CSetupProp* setupPage;
    int shownPage = 0;
    bool switchingBack = false;
    std::function<void()> help;
};

// What the main window does with "&Preferences...": shows the sheet modally
// and tells whether the board tile name changed (compared without regard to
// case). The window then reloads and repaints the board and saves the options
// (unless SkipSaveOnExit), and takes over the game name and the nickname.
struct PreferencesOutcome
{
    bool boardChanged = false;
};
PreferencesOutcome RunPreferences(QWidget* owner, PreferencesData data,
                                  const std::function<void()>& onSettingsReset,
                                  const std::function<void()>& onHelp);
