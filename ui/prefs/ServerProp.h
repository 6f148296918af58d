#pragma once

#include "ui/prefs/PropertyPage.h"

class ServerSetup;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// "Server setup (multiplayer)": the defaults for hosting a game. Only the game
// name and "One on One" can be used; the other controls show the stored
// values and stay switched off.
class CServerProp : public CPropertyPage
{
    Q_OBJECT

public:
    static constexpr int GameNameLimit = 128;
    static constexpr int MaxTimeLimit = 8;
    static constexpr int MinSpectators = 0;
    static constexpr int MaxSpectators = 100;

    CServerProp(ServerSetup& setup, const bool& skipSave, QWidget* parent = nullptr);

    bool OnKillActive() override;
    bool OnApply() override;

protected:
    void OnInitDialog() override;

private:
    // Checks the edits, giving the spectator count; false after a refusal.
    bool CheckControls(int& spectators);

    ServerSetup* setup;
    const bool& skipSave;

    QLineEdit* gameNameEdit;
    QCheckBox* allowSpectatorsBox;
    QLineEdit* maxSpectatorsEdit;
    QCheckBox* spectatorHintsBox;
    QCheckBox* spectatorChatBox;
    QCheckBox* timeAttackBox;
    QLineEdit* maxTimeEdit;
    QRadioButton* oneOnOne;
    QRadioButton* tournament;
};
