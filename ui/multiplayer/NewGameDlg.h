#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CNetSession;
class QCheckBox;
class QLabel;
class QPushButton;

// "New multiplayer game" (modeless): the two players tick their ready boxes;
// the host starts the game once both are ticked. Row 1 is always the host,
// row 2 the other player. Ends with 1 (the game starts) or 2 (cancelled),
// which it reports to the main window.
class CNewGameDlg : public QDialog
{
    Q_OBJECT
public:
    // hostAddresses: where friends reach a hosted game, shown to the host.
    CNewGameDlg(CNetSession& session, std::function<void(int)> finished,
                const std::vector<std::string>& hostAddresses, QWidget* parent);

    void Reset();
    void ParticipantArrived(const std::string& name, uint32_t kind);
    void HelloReceived(const std::string& name);
    void ReadyReceived(const std::string& name, bool ready);
    void GameStarting();
    void OwnBoxClicked(int boxId);

    void accept() override;
    void reject() override;
    void done(int result) override;
    // Closes without reporting a result: the main window has moved on.
    void Dismiss();

    QString RowName(int row) const;
    bool RowReady(int row) const;
    QString Status() const;
    bool StartEnabled() const;

private:
    void UpdateState();
    void ReportPlayers();

    CNetSession& session;
    std::function<void(int)> finished;
    bool isHost;
    QLabel* row1Name;
    QLabel* row2Name;
    QString reportedPlayers;
    QCheckBox* row1Ready;
    QCheckBox* row2Ready;
    QLabel* status;
    QPushButton* startButton;
    QPushButton* cancelButton;
    bool reported = false;
};
