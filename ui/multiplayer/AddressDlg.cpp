#include "ui/multiplayer/AddressDlg.h"

#include "net/session/SessionService.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CAddressDlg::CAddressDlg(QWidget* parent) : QDialog(parent), addressEdit(new QLineEdit)
{
    setWindowTitle(QString::fromLatin1(CSessionService::TcpIpConnectionName));
    addressEdit->setObjectName(QStringLiteral("address"));
    auto* label = new QLabel(
        QStringLiteral("Host name or address of the game (for example 192.168.1.20 or "
                       "example.org:28001).\nLeave it empty to search the local network."));
    label->setBuddy(addressEdit);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(addressEdit);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

std::optional<std::string> CAddressDlg::Ask(QWidget* parent)
{
    CAddressDlg dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.addressEdit->text().trimmed().toStdString();
}
