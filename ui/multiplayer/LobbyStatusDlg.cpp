/*
 * Shows a waiting message with a Cancel button and calls the supplied poll every 250 ms, starting
 * as soon as the dialog is constructed. The first answer the poll gives is kept for Result() and
 * ends the dialog with 1; cancelling keeps DPERR_USERCANCEL and ends it with 2.
 */
#include "ui/multiplayer/LobbyStatusDlg.h"

#include "strings/MultiplayerTexts.h"
#include "strings/WindowText.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

CLobbyStatusDlg::CLobbyStatusDlg(bool waitingForLobby,
                                 std::function<std::optional<HRESULT>()> statusPoll,
                                 QWidget* parent)
    : QDialog(parent), poll(std::move(statusPoll)), timer(new QTimer(this))
{
    setWindowTitle(WindowText(IDS_LOBBY_CAPTION));
    auto* status = new QLabel(waitingForLobby ? WindowText(IDS_WAITING_FOR_CONNECTION)
                                              : WindowText(IDS_FINDING_GAME));
    status->setObjectName(QStringLiteral("control1035"));
    auto* cancel = new QPushButton(WindowText(IDS_CANCEL_BUTTON));
    cancel->setObjectName(QStringLiteral("control1029"));
    connect(cancel, &QPushButton::clicked, this, &CLobbyStatusDlg::reject);
    connect(timer, &QTimer::timeout, this, &CLobbyStatusDlg::Tick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    timer->start(250);
}

void CLobbyStatusDlg::Tick()
{
    // An empty optional means no answer yet, so the timer keeps running and the poll is asked
    // again on the next tick.
    if (const std::optional<HRESULT> answer = poll()) {
        timer->stop();
        result = *answer;
        done(1);
    }
}

void CLobbyStatusDlg::reject()
{
    // The timer is stopped before done so that no poll runs after the dialog has ended.
    timer->stop();
    result = DPERR_USERCANCEL;
    done(2);
}
