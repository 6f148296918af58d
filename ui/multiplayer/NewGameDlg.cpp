/*
 * Runs the modeless ready-up window for two players: the host sits in row 1 and the other player
 * in row 2, and each may tick only their own box. Network events arrive through
 * ParticipantArrived, HelloReceived, ReadyReceived and GameStarting, which fill the rows and call
 * UpdateState to enable Start once both boxes are ticked. The player's own clicks go out through
 * the session's SendReady. However the dialog ends, done passes the result to the finished
 * callback at most once, while Dismiss closes it without passing anything.
 */
#include "ui/multiplayer/NewGameDlg.h"

#include "net/NetLog.h"
#include "net/NetSession.h"
#include "strings/MultiplayerTexts.h"
#include "strings/WindowText.h"
#include "ui/Artwork.h"
#include "ui/ElidedText.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CNewGameDlg::CNewGameDlg(CNetSession& netSession, std::function<void(int)> onFinished,
                         const std::vector<std::string>& hostAddresses, QWidget* parent)
    : QDialog(parent), session(netSession), finished(std::move(onFinished)),
      isHost(netSession.IsHost()), row1Name(new QLabel(WindowText(IDS_ROW1_TEMPLATE))),
      row2Name(new QLabel(WindowText(IDS_ROW2_TEMPLATE))), row1Ready(new QCheckBox),
      row2Ready(new QCheckBox), status(new QLabel(WindowText(IDS_NOBODY_AROUND))),
      startButton(new QPushButton(WindowText(IDS_START_GAME_BUTTON))),
      cancelButton(new QPushButton(WindowText(IDS_CANCEL_BUTTON)))
{
    setWindowTitle(WindowText(IDS_NEW_GAME_CAPTION));
    setWindowIcon(ProgramIcon());
    row1Name->setObjectName(QStringLiteral("control1021"));
    row2Name->setObjectName(QStringLiteral("control1022"));
    // Long names are cut in the middle, and told whole in the tool tip.
    ElideInTheMiddle(row1Name);
    ElideInTheMiddle(row2Name);
    row1Ready->setObjectName(QStringLiteral("control1019"));
    row2Ready->setObjectName(QStringLiteral("control1020"));
    status->setObjectName(QStringLiteral("control1023"));
    status->setWordWrap(true);
    startButton->setObjectName(QStringLiteral("control1"));
    cancelButton->setObjectName(QStringLiteral("control2"));
    // Start stays disabled until UpdateState sees both boxes ticked.
    startButton->setEnabled(false);

    // The ids tell OwnBoxClicked which box was clicked: 1019 is row 1, and any other id is row 2.
    connect(row1Ready, &QCheckBox::clicked, this, [this] { OwnBoxClicked(1019); });
    connect(row2Ready, &QCheckBox::clicked, this, [this] { OwnBoxClicked(1020); });
    connect(startButton, &QPushButton::clicked, this, &CNewGameDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &CNewGameDlg::reject);

    auto* players = new QGroupBox(WindowText(IDS_CONNECTED_PLAYERS));
    auto* grid = new QGridLayout(players);
    grid->addWidget(new QLabel(WindowText(IDS_READY_LABEL)), 0, 1);
    grid->addWidget(row1Name, 1, 0);
    grid->addWidget(row1Ready, 1, 1);
    grid->addWidget(row2Name, 2, 0);
    grid->addWidget(row2Ready, 2, 1);
    grid->setColumnStretch(0, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(startButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(players);
    layout->addWidget(status);
    // Only the host sees where the game can be reached, and only when there is at least one
    // address.
    if (isHost && !hostAddresses.empty()) {
        // Where a friend types in to reach this game.
        QStringList where;
        for (const std::string& address : hostAddresses)
            where << QString::fromStdString(address);
        auto* addresses = new QLabel(WindowText(IDS_FRIENDS_CAN_JOIN) + where.join(", "));
        addresses->setObjectName(QStringLiteral("hostAddresses"));
        addresses->setWordWrap(true);
        addresses->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(addresses);
    }
    layout->addLayout(buttons);
    setMinimumWidth(360);
    Reset();
}

void CNewGameDlg::Reset()
{
    status->setText(WindowText(IDS_NOBODY_AROUND));
    row1Ready->setChecked(false);
    row2Ready->setChecked(false);
    const QString own = QString::fromStdString(session.LocalPlayerName);
    // The host's own name goes in row 1, and row 2 waits for a participant; a joining player is
    // row 2, so row 1 keeps its current text until HelloReceived sets it.
    if (isHost) {
        row1Name->setText(own);
        row2Name->setText(QString());
        row2Ready->setEnabled(false);
        row1Ready->setEnabled(true);
        startButton->setVisible(true);
        startButton->setEnabled(false);
    } else {
        row2Name->setText(own);
        // The Start button is hidden for the joining player, so StartEnabled stays false for them
        // even when UpdateState enables the button.
        startButton->setVisible(false);
        row1Ready->setEnabled(false);
        row2Ready->setEnabled(true);
    }
    ReportPlayers();
}

void CNewGameDlg::ParticipantArrived(const std::string& name, uint32_t kind)
{
    // Only a player arrival fills row 2; any other kind of arrival still gets the hello and the
    // current state of the row-1 box.
    if (kind == ParticipantPlayer) {
        row2Name->setText(QString::fromStdString(name));
        ReportPlayers();
    }
    status->setText(WindowText(IDS_WAITING_FOR_READY));
    // UpdateState runs only when both sends succeed, and the ready state is not sent at all if the
    // hello fails.
    if (session.SendPlayerHello() && session.SendReady(row1Ready->isChecked()))
        UpdateState();
}

void CNewGameDlg::HelloReceived(const std::string& name)
{
    // The name in a hello always goes into row 1.
    row1Name->setText(QString::fromStdString(name));
    ReportPlayers();
}

// Tells the network log who faces whom once both rows name a player.
void CNewGameDlg::ReportPlayers()
{
    // The ready boxes have no text of their own: a screen reader says whose
    // box it is.
    row1Ready->setAccessibleName(row1Name->text() + QLatin1Char(' ') + WindowText(IDS_READY_LABEL));
    row2Ready->setAccessibleName(row2Name->text() + QLatin1Char(' ') + WindowText(IDS_READY_LABEL));
    // Nothing is logged until both rows name someone, and an unchanged pair is logged only once:
    // after "A and B" has been logged, a repeated hello from A logs nothing.
    if (row1Name->text().isEmpty() || row2Name->text().isEmpty())
        return;
    const QString players = row1Name->text() + QStringLiteral(" and ") + row2Name->text();
    if (players == reportedPlayers)
        return;
    reportedPlayers = players;
    qCInfo(lcNetwork).noquote() << "new-game window:" << LogText(players.toStdString());
}

void CNewGameDlg::ReadyReceived(const std::string& name, bool ready)
{
    const QString who = QString::fromStdString(name);
    // A ready message is matched to a row by its name; a name that matches neither row changes no
    // box, but UpdateState still runs.
    if (who == row1Name->text())
        row1Ready->setChecked(ready);
    if (who == row2Name->text())
        row2Ready->setChecked(ready);
    UpdateState();
}

void CNewGameDlg::OwnBoxClicked(int boxId)
{
    const QCheckBox* box = boxId == 1019 ? row1Ready : row2Ready;
    // If the send fails, the box keeps its new tick, but the Start button and the status are not
    // updated.
    if (session.SendReady(box->isChecked()))
        UpdateState();
}

void CNewGameDlg::UpdateState()
{
    if (row1Ready->isChecked() && row2Ready->isChecked()) {
        startButton->setEnabled(true);
        status->setText(WindowText(IDS_WAITING_FOR_HOST));
        // It beeps each time this runs with both boxes ticked, not only the first time.
        QApplication::beep();
    } else {
        startButton->setEnabled(false);
        status->setText(WindowText(IDS_WAITING_FOR_READY));
    }
}

void CNewGameDlg::GameStarting()
{
    status->setText(WindowText(IDS_READY_TO_PLAY));
    cancelButton->setVisible(false);
    startButton->setVisible(true);
    startButton->setText(WindowText(IDS_OK_BUTTON));
    row2Ready->setEnabled(false);
    // Ends with 1 just as the Start button does, which also calls the finished callback unless it
    // has already run.
    done(1);
}

void CNewGameDlg::accept()
{
    done(1);
}

void CNewGameDlg::reject()
{
    done(2);
}

void CNewGameDlg::done(int result)
{
    // The dialog closes before the callback runs; the reported flag makes any later done, from any
    // path, close the dialog without calling finished again.
    QDialog::done(result);
    if (!reported) {
        reported = true;
        if (finished)
            finished(result);
    }
}

void CNewGameDlg::Dismiss()
{
    // Setting reported first means a later done call also skips the callback.
    reported = true;
    QDialog::done(2);
}

QString CNewGameDlg::RowName(int row) const
{
    return (row == 1 ? row1Name : row2Name)->text();
}

bool CNewGameDlg::RowReady(int row) const
{
    return (row == 1 ? row1Ready : row2Ready)->isChecked();
}

QString CNewGameDlg::Status() const
{
    return status->text();
}

bool CNewGameDlg::StartEnabled() const
{
    // A hidden button counts as not enabled, whatever its enabled state.
    return startButton->isVisible() && startButton->isEnabled();
}
