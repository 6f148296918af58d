/*
 * Asks for a new player's name in a one-field dialog. On OK it passes the name to the profile's
 * SelectPlayer and then closes the dialog.
 */
#include "ui/NewPlayerDlg.h"

#include "settings/PlayerData.h"
#include "strings/WindowText.h"
#include "ui/OneFieldDialog.h"

#include <QLineEdit>

CNewPlayerDlg::CNewPlayerDlg(CPlayerData& profile, QWidget* parent)
    : QDialog(parent), profile(profile), nameEdit(new QLineEdit)
{
    setWindowTitle(WindowText(270));
    nameEdit->setObjectName(QStringLiteral("control1052"));
    // Typed or pasted names are held to 12 characters.
    nameEdit->setMaxLength(12);

    LayOutOneFieldDialog(*this, WindowText(271), nameEdit);
}

void CNewPlayerDlg::accept()
{
    profile.SelectPlayer(nameEdit->text().toStdString(), true);
    QDialog::accept();
}
