#pragma once

#include "net/session/SessionTypes.h"

#include <QDialog>

#include <functional>
#include <optional>

class QTimer;

// "Lobby Connection Status": polls every 250 ms until the poll answers or
// the user cancels (DPERR_USERCANCEL).
class CLobbyStatusDlg : public QDialog
{
    Q_OBJECT
public:
    CLobbyStatusDlg(bool waitingForLobby, std::function<std::optional<HRESULT>()> poll,
                    QWidget* parent);

    HRESULT Result() const { return result; }
    void reject() override;

private:
    void Tick();

    std::function<std::optional<HRESULT>()> poll;
    QTimer* timer;
    HRESULT result = DPERR_USERCANCEL;
};
