#include "ui/NewPlayerDlg.h"

#include "settings/PlayerData.h"
#include "strings/WindowText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CNewPlayerDlg::CNewPlayerDlg(CPlayerData& profile, QWidget* parent)
    : QDialog(parent), profile(profile), nameEdit(new QLineEdit)
{
    setWindowTitle(WindowText(270));
    nameEdit->setObjectName(QStringLiteral("control1052"));
    nameEdit->setMaxLength(12);

    auto* form = new QFormLayout;
    auto* label = new QLabel(WindowText(271));
    label->setBuddy(nameEdit);
    form->addRow(label, nameEdit);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(WindowText(272), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(WindowText(273), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNewPlayerDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CNewPlayerDlg::accept()
{
    profile.SelectPlayer(nameEdit->text().toStdString(), true);
    QDialog::accept();
}
