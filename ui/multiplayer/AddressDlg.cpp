/*
 * Asks for the address to connect to in a small modal dialog that cannot be resized. Ask builds
 * and runs the dialog, then returns the trimmed text, or nothing when it is cancelled.
 */
#include "ui/multiplayer/AddressDlg.h"

#include "strings/MultiplayerTexts.h"
#include "strings/WindowText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CAddressDlg::CAddressDlg(QWidget* parent) : QDialog(parent), addressEdit(new QLineEdit)
{
    setWindowTitle(WindowText(IDS_TCPIP_CONNECTION));
    addressEdit->setObjectName(QStringLiteral("address"));
    auto* label = new QLabel(WindowText(IDS_ADDRESS_PROMPT));
    // As the buddy, the field receives focus when the label's mnemonic is used.
    label->setBuddy(addressEdit);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(WindowText(IDS_OK), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(WindowText(IDS_CANCEL), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(addressEdit);
    layout->addWidget(buttons);
    // SetFixedSize keeps the dialog at the layout's size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

std::optional<std::string> CAddressDlg::Ask(QWidget* parent)
{
    CAddressDlg dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An input of only blanks comes back as an empty string, not as nullopt.
    return dialog.addressEdit->text().trimmed().toStdString();
}
