#pragma once

#include "net/NetSession.h"

#include <QDialog>

#include <vector>

class CNetWindow;
class QLineEdit;
class QListWidget;

// "Multiplayer Connect": the player's network name and the connection type.
// Ends with 1 (on to the games), 5 (connected through a lobby), 4 (error)
// or 3 (cancelled).
class CConnectDlg : public QDialog
{
    Q_OBJECT
public:
    CConnectDlg(CNetSession& session, CNetWindow& window, QWidget* parent);

    // Fills the connection list; false ends the wizard with an error.
    bool Populate();
    void accept() override;
    void reject() override;

private:
    CNetSession& session;
    CNetWindow& window;
    QLineEdit* nameEdit;
    QListWidget* connections;
    std::vector<CNetSession::ConnectionChoice> choices;
};
