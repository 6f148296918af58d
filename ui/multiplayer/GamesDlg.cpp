#include "ui/multiplayer/GamesDlg.h"

#include "settings/MessageBox.h"
#include "ui/Artwork.h"
#include "ui/multiplayer/CreateGameDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const char* const Title = "Discora 2001";
}

CGamesDlg::CGamesDlg(CNetSession& netSession, uint32_t spectators, QWidget* parent)
    : QDialog(parent), session(netSession), maxSpectators(spectators), games(new QListWidget),
      joinButton(new QPushButton(QStringLiteral("&Join"))),
      searchButton(new QPushButton(QStringLiteral("Start Search"))), refreshTimer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Discora 2001 - Multiplayer Games"));
    setWindowIcon(ProgramIcon());
    games->setObjectName(QStringLiteral("control1001"));
    joinButton->setObjectName(QStringLiteral("control1002"));
    auto* createButton = new QPushButton(QStringLiteral("&Create"));
    createButton->setObjectName(QStringLiteral("control1003"));
    auto* cancelButton = new QPushButton(QStringLiteral("&Cancel"));
    cancelButton->setObjectName(QStringLiteral("control1005"));
    searchButton->setObjectName(QStringLiteral("control1013"));
    searchButton->setCheckable(true);
    for (QPushButton* button : {joinButton, createButton, cancelButton, searchButton})
        button->setAutoDefault(false);

    connect(games, &QListWidget::itemDoubleClicked, this, &CGamesDlg::Join);
    connect(joinButton, &QPushButton::clicked, this, &CGamesDlg::Join);
    connect(createButton, &QPushButton::clicked, this, &CGamesDlg::Create);
    connect(cancelButton, &QPushButton::clicked, this, [this] { done(2); });
    connect(searchButton, &QPushButton::clicked, this, [this] { SetSearching(!searching); });
    connect(refreshTimer, &QTimer::timeout, this, &CGamesDlg::Refresh);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {joinButton, createButton, cancelButton, searchButton})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select Game To Join:")));
    layout->addWidget(games);
    layout->addLayout(buttons);
    ShowHint();
    // The hint is the longest line before games turn up: the list shows it whole.
    games->setMinimumWidth(games->sizeHintForColumn(0) + 2 * games->frameWidth());
}

void CGamesDlg::ShowHint()
{
    shown.clear();
    games->clear();
    games->addItem(searching ? QStringLiteral("Looking for games...")
                             : QStringLiteral("Click Start Search to see a list of games. Click "
                                              "Create to start a new game."));
    games->setCurrentRow(0);
    joinButton->setEnabled(false);
}

void CGamesDlg::SetSearching(bool on)
{
    searching = on;
    searchButton->setChecked(on);
    if (on) {
        searchButton->setText(QStringLiteral("Searching..."));
        refreshTimer->start(250);
        return;
    }
    refreshTimer->stop();
    const HRESULT result = session.StopSearch();
    if (!Succeeded(result) && result != E_FAIL) {
        done(4);
        return;
    }
    searchButton->setText(QStringLiteral("Start Search"));
    ShowHint();
}

void CGamesDlg::Refresh()
{
    std::optional<QUuid> selected;
    if (const int row = games->currentRow(); row >= 0 && row < static_cast<int>(shown.size()))
        selected = shown[row].instance;

    std::vector<CNetSession::GameChoice> found;
    const HRESULT result = session.RefreshGames(found);
    if (result == DPERR_USERCANCEL) {
        if (searching)
            SetSearching(false);
        return;
    }
    if (result == DPERR_CONNECTING || result == E_FAIL) {
        ShowHint();
        return;
    }
    if (!Succeeded(result)) {
        refreshTimer->stop();
        ShowMessageBox("Error enumerating DirectPlay games.", Title, MB_OK | MB_ICONERROR);
        return;
    }
    games->setUpdatesEnabled(false);
    if (found.empty()) {
        ShowHint();
    } else {
        shown = std::move(found);
        games->clear();
        joinButton->setEnabled(true);
        int current = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            games->addItem(QString::fromStdString(shown[i].text));
            if (selected && shown[i].instance == *selected)
                current = static_cast<int>(i);
        }
        games->setCurrentRow(current);
    }
    games->setUpdatesEnabled(true);
}

void CGamesDlg::Join()
{
    std::optional<QUuid> selected;
    if (const int row = games->currentRow(); row >= 0 && row < static_cast<int>(shown.size()))
        selected = shown[row].instance;
    const HRESULT result = session.JoinGame(selected);
    if (result == DPERR_USERCANCEL)
        return;
    if (!Succeeded(result)) {
        ShowMessageBox("Unable to join game.", Title, MB_OK | MB_ICONERROR);
        return;
    }
    done(1);
}

void CGamesDlg::Create()
{
    CCreateGameDlg create(session.GameName, this);
    if (create.exec() != 1)
        return;
    const HRESULT result =
        session.CreateGame(create.GameName(), create.UseProtocol(), maxSpectators);
    if (!Succeeded(result)) {
        ShowMessageBox("Unable to create game.", Title, MB_OK | MB_ICONERROR);
        return;
    }
    done(1);
}

void CGamesDlg::reject()
{
    done(3);
}

void CGamesDlg::done(int result)
{
    refreshTimer->stop();
    if (searching) {
        searching = false;
        session.StopSearch();
    }
    shown.clear();
    QDialog::done(result);
}
