#pragma once

#include "ui/prefs/PropertyPage.h"

class CPlayerData;
class QComboBox;
class QLineEdit;
class QPushButton;

// "Player": the profile's nickname and e-mail text. The player list holds
// only the loaded player; creating and deleting players stay switched off.
class CPlayerProp : public CPropertyPage
{
    Q_OBJECT

public:
    static constexpr int NicknameLimit = 32;
    static constexpr int EmailLimit = 128;
    static constexpr int FurtherTextLimit = 64;

    // `skipSave` is the program's SkipSaveOnExit: after an uninstall the page
    // no longer writes the profile back.
    CPlayerProp(CPlayerData& profile, const bool& skipSave, QWidget* parent = nullptr);

    bool OnKillActive() override;
    bool OnApply() override;

    // Fills the controls from the profile again (after a reset).
    void Reload();

protected:
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DeleteCurrentPlayer();

    CPlayerData* profile;
    const bool& skipSave;
    QComboBox* playerName;
    QPushButton* newPlayer;
    QPushButton* deletePlayer;
    QLineEdit* nickname;
    QLineEdit* email;
    QLineEdit* furtherText;
};
