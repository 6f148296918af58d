/*
 * Collects the player's network name and a connection type. Populate must run before the dialog is
 * shown, because it fills choices and the list from session.ListConnections. accept passes the
 * selected choice and the typed name to session.UseConnection. A nonzero result ends the dialog
 * with that code; zero keeps it open for another try.
 */
#include "ui/multiplayer/ConnectDlg.h"

#include "strings/MultiplayerTexts.h"
#include "strings/WindowText.h"
#include "ui/Artwork.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CConnectDlg::CConnectDlg(CNetSession& netSession, CNetWindow& netWindow, QWidget* parent)
    : QDialog(parent), session(netSession), window(netWindow), nameEdit(new QLineEdit),
      connections(new QListWidget)
{
    // The caption's "%s" is replaced with the window text numbered 111, which GamesDlg also uses
    // in its caption.
    setWindowTitle(WindowText(IDS_CONNECT_CAPTION).replace(QStringLiteral("%s"), WindowText(111)));
    setWindowIcon(ProgramIcon());
    nameEdit->setObjectName(QStringLiteral("control1000"));
    // The name field starts with the session's LocalPlayerName.
    nameEdit->setText(QString::fromStdString(session.LocalPlayerName));
    connections->setObjectName(QStringLiteral("control1004"));
    // A double click accepts the clicked row, as OK does.
    connect(connections, &QListWidget::itemDoubleClicked, this, &CConnectDlg::accept);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(WindowText(IDS_OK), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(WindowText(IDS_CANCEL), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CConnectDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CConnectDlg::reject);

    auto* layout = new QVBoxLayout(this);
    // The labels name their fields for a screen reader.
    auto* nameLabel = new QLabel(WindowText(IDS_PLAYER_NAME_LABEL));
    nameLabel->setBuddy(nameEdit);
    auto* connectionsLabel = new QLabel(WindowText(IDS_CONNECTION_TYPE_LABEL));
    connectionsLabel->setBuddy(connections);
    // A list takes no name from its label.
    connections->setAccessibleName(connectionsLabel->text());
    layout->addWidget(nameLabel);
    layout->addWidget(nameEdit);
    layout->addWidget(connectionsLabel);
    layout->addWidget(connections);
    layout->addWidget(buttons);
}

bool CConnectDlg::Populate()
{
    std::size_t preselected = 0;
    // preselected stays 0 unless ListConnections sets it.
    if (!Succeeded(session.ListConnections(choices, preselected)))
        return false;
    connections->clear();
    for (const CNetSession::ConnectionChoice& choice : choices)
        connections->addItem(QString::fromStdString(choice.name));
    // With an empty list there is no current row, and accept then does nothing.
    connections->setCurrentRow(static_cast<int>(preselected));
    return true;
}

void CConnectDlg::accept()
{
    const int row = connections->currentRow();
    // Without a valid current row, OK does nothing and the dialog stays open.
    if (row < 0 || row >= static_cast<int>(choices.size()))
        return;
    // The lobby wait keeps this dialog but not its controls.
    setEnabled(false);
    // The typed name is passed untrimmed on every attempt.
    const int result = session.UseConnection(window, nameEdit->text().toStdString(), choices[row]);
    setEnabled(true);
    // A result of zero keeps the dialog open for another attempt.
    if (result != 0)
        done(result);
}

void CConnectDlg::reject()
{
    // Cancel and the close box both end the dialog with 3.
    done(3);
}
