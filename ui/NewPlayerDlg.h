#pragma once

#include <QDialog>

class CPlayerData;
class QLineEdit;

// "Create new player": one name of at most 12 characters; OK switches the
// profile to it, saving the current one first.
class CNewPlayerDlg : public QDialog
{
    Q_OBJECT
public:
    CNewPlayerDlg(CPlayerData& profile, QWidget* parent);

    void accept() override;

private:
    CPlayerData& profile;
    QLineEdit* nameEdit;
};
