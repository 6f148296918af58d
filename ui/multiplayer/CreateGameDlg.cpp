/*
 * Asks for the game's name and the protocol choice. The caller reads GameName and UseProtocol
 * after exec returns 1. accept refuses to close while the name is empty, and reject ends the
 * dialog with 2.
 */
#include "ui/multiplayer/CreateGameDlg.h"

#include "strings/MultiplayerTexts.h"
#include "strings/WindowText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CCreateGameDlg::CCreateGameDlg(const std::string& gameName, QWidget* parent)
    : QDialog(parent), nameEdit(new QLineEdit), protocol(new QCheckBox)
{
    setWindowTitle(WindowText(IDS_CREATE_CAPTION));
    nameEdit->setObjectName(QStringLiteral("control1007"));
    // Names longer than 255 characters cannot be typed, and a longer preset name is cut to 255 by
    // setText.
    nameEdit->setMaxLength(255);
    nameEdit->setText(QString::fromStdString(gameName));
    protocol->setObjectName(QStringLiteral("control1006"));
    protocol->setText(WindowText(IDS_USE_PROTOCOL));
    // The protocol option starts checked.
    protocol->setChecked(true);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(WindowText(IDS_OK_BUTTON), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(WindowText(IDS_CANCEL_BUTTON), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CCreateGameDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CCreateGameDlg::reject);

    auto* layout = new QVBoxLayout(this);
    auto* nameLabel = new QLabel(WindowText(IDS_GAME_NAME_LABEL));
    nameLabel->setBuddy(nameEdit);
    layout->addWidget(nameLabel);
    layout->addWidget(nameEdit);
    layout->addWidget(protocol);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

std::string CCreateGameDlg::GameName() const
{
    return nameEdit->text().toStdString();
}

bool CCreateGameDlg::UseProtocol() const
{
    return protocol->isChecked();
}

void CCreateGameDlg::accept()
{
    // A name of only blanks is not empty and is accepted.
    if (nameEdit->text().isEmpty())
        return;
    // 1 is the value CGamesDlg::Create checks for.
    done(1);
}

void CCreateGameDlg::reject()
{
    // Cancel and the close box both end the dialog with 2.
    done(2);
}
