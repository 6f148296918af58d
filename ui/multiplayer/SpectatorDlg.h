#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QLabel;

// "Discora Spectator connect" (modeless): shown while the host sends the
// running game. Ends with 1 (the board is here) or 2 (cancelled), which it
// reports to the main window.
class CSpectatorDlg : public QDialog
{
    Q_OBJECT
public:
    CSpectatorDlg(std::function<void(int)> finished, QWidget* parent);

    void SetStatus(const std::string& text);
    void Done() { done(1); }
    void reject() override;
    void done(int result) override;

private:
    std::function<void(int)> finished;
    QLabel* status;
    bool reported = false;
};
