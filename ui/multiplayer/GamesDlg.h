#pragma once

#include "net/NetSession.h"

#include <QDialog>

#include <cstdint>
#include <vector>

class QListWidget;
class QPushButton;
class QTimer;

// "Multiplayer Games": searches for games every 250 ms while the search
// button is down, joins the selected one or creates a new one. Ends with 1
// (joined or created), 2 (back to the connect dialog), 3 (cancelled) or 4.
class CGamesDlg : public QDialog
{
    Q_OBJECT
public:
    CGamesDlg(CNetSession& session, uint32_t maxSpectators, QWidget* parent);

    void SetSearching(bool on);
    void Refresh();
    void Join();
    void Create();
    void reject() override;
    void done(int result) override;

private:
    void ShowHint();

    CNetSession& session;
    uint32_t maxSpectators;
    QListWidget* games;
    QPushButton* joinButton;
    QPushButton* searchButton;
    QTimer* refreshTimer;
    std::vector<CNetSession::GameChoice> shown;
    bool searching = false;
};
