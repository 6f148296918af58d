/*
 * Lists the games the session finds and lets the player join one or create one. The search button
 * toggles a 250 ms timer whose Refresh calls session.RefreshGames, sorts the results by text and
 * keeps the selection on the same game instance. shown matches the list rows one to one while
 * games are listed, and is empty while the hint line is shown. The dialog ends with 1 after a join
 * or create, 2 for Cancel, 3 for the close box and 4 when stopping the search fails.
 */
#include "ui/multiplayer/GamesDlg.h"

#include "settings/MessageBox.h"
#include "strings/MultiplayerTexts.h"
#include "strings/WindowText.h"
#include "ui/Artwork.h"
#include "ui/multiplayer/CreateGameDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
std::string Title()
{
    return LoadLocalString(111);
}
} // namespace

// maxSpectators is only passed on to CreateGame.
CGamesDlg::CGamesDlg(CNetSession& netSession, uint32_t spectators, QWidget* parent)
    : QDialog(parent), session(netSession), maxSpectators(spectators), games(new QListWidget),
      joinButton(new QPushButton(WindowText(IDS_JOIN_BUTTON))),
      searchButton(new QPushButton(WindowText(IDS_START_SEARCH))), refreshTimer(new QTimer(this))
{
    setWindowTitle(WindowText(IDS_GAMES_CAPTION).replace(QStringLiteral("%s"), WindowText(111)));
    setWindowIcon(ProgramIcon());
    games->setObjectName(QStringLiteral("control1001"));
    joinButton->setObjectName(QStringLiteral("control1002"));
    auto* createButton = new QPushButton(WindowText(IDS_CREATE_BUTTON));
    createButton->setObjectName(QStringLiteral("control1003"));
    auto* cancelButton = new QPushButton(WindowText(IDS_CANCEL_BUTTON));
    cancelButton->setObjectName(QStringLiteral("control1005"));
    searchButton->setObjectName(QStringLiteral("control1013"));
    searchButton->setCheckable(true);
    // With autoDefault off and no default button, Enter presses none of these buttons.
    for (QPushButton* button : {joinButton, createButton, cancelButton, searchButton})
        button->setAutoDefault(false);

    connect(games, &QListWidget::itemDoubleClicked, this, &CGamesDlg::Join);
    connect(joinButton, &QPushButton::clicked, this, &CGamesDlg::Join);
    connect(createButton, &QPushButton::clicked, this, &CGamesDlg::Create);
    connect(cancelButton, &QPushButton::clicked, this, [this] { done(2); });
    // SetSearching overwrites the button's own checked state, so searching decides what the button
    // shows.
    connect(searchButton, &QPushButton::clicked, this, [this] { SetSearching(!searching); });
    connect(refreshTimer, &QTimer::timeout, this, &CGamesDlg::Refresh);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {joinButton, createButton, cancelButton, searchButton})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    auto* gamesLabel = new QLabel(WindowText(IDS_SELECT_GAME_LABEL));
    gamesLabel->setBuddy(games);
    // A list takes no name from its label.
    games->setAccessibleName(gamesLabel->text());
    layout->addWidget(gamesLabel);
    layout->addWidget(games);
    layout->addLayout(buttons);
    // The hint is placed before the width is measured, so its width sets the minimum.
    ShowHint();
    // The hint is the longest line before games turn up: the list shows it whole.
    games->setMinimumWidth(games->sizeHintForColumn(0) + 2 * games->frameWidth());
}

void CGamesDlg::ShowHint()
{
    // shown is cleared together with the list, so the hint row never maps to a game and Join then
    // passes nullopt.
    shown.clear();
    games->clear();
    games->addItem(searching ? WindowText(IDS_LOOKING_FOR_GAMES) : WindowText(IDS_GAMES_HINT));
    games->setCurrentRow(0);
    joinButton->setEnabled(false);
}

void CGamesDlg::SetSearching(bool on)
{
    searching = on;
    searchButton->setChecked(on);
    if (on) {
        searchButton->setText(WindowText(IDS_SEARCHING));
        // Refreshes run every 250 ms; the first comes only after the first interval.
        refreshTimer->start(250);
        return;
    }
    refreshTimer->stop();
    const HRESULT result = session.StopSearch();
    // E_FAIL from StopSearch is treated like success; any other failure ends the dialog with 4.
    if (!Succeeded(result) && result != E_FAIL) {
        done(4);
        return;
    }
    searchButton->setText(WindowText(IDS_START_SEARCH));
    ShowHint();
}

void CGamesDlg::Refresh()
{
    std::optional<QUuid> selected;
    // The selection is remembered by instance id rather than by row, because sorting can move the
    // game.
    if (const int row = games->currentRow(); row >= 0 && row < static_cast<int>(shown.size()))
        selected = shown[row].instance;

    std::vector<CNetSession::GameChoice> found;
    const HRESULT result = session.RefreshGames(found);
    // A user cancel turns the search off, which also puts the hint back.
    if (result == DPERR_USERCANCEL) {
        if (searching)
            SetSearching(false);
        return;
    }
    // While connecting, or on E_FAIL, the hint replaces the list and the timer keeps running.
    if (result == DPERR_CONNECTING || result == E_FAIL) {
        ShowHint();
        return;
    }
    // Any other failure stops the timer and shows an error, but searching stays set and the button
    // stays checked.
    if (!Succeeded(result)) {
        refreshTimer->stop();
        ShowMessageBox(LoadLocalString(IDS_ENUMERATE_FAILED), Title(), MB_OK | MB_ICONERROR);
        return;
    }
    // Updates are paused while the list is rebuilt, so it repaints once.
    games->setUpdatesEnabled(false);
    if (found.empty()) {
        ShowHint();
    } else {
        // The list is sorted by its text, as the list box of the games is.
        std::stable_sort(found.begin(), found.end(),
                         [](const CNetSession::GameChoice& a, const CNetSession::GameChoice& b) {
                             // std::string comparison is byte-wise and case-sensitive, so "Zeta"
                             // sorts before "alpha".
                             return a.text < b.text;
                         });
        shown = std::move(found);
        games->clear();
        joinButton->setEnabled(true);
        // If the remembered game is gone, the selection falls back to the first row.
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
    // With only the hint showing, nullopt goes to JoinGame.
    const HRESULT result = session.JoinGame(selected);
    // A user cancel leaves the dialog open without a message.
    if (result == DPERR_USERCANCEL)
        return;
    if (!Succeeded(result)) {
        ShowMessageBox(LoadLocalString(IDS_JOIN_FAILED), Title(), MB_OK | MB_ICONERROR);
        return;
    }
    done(1);
}

void CGamesDlg::Create()
{
    // The create dialog starts with session.GameName; any result other than 1 returns here without
    // creating a game.
    CCreateGameDlg create(session.GameName, this);
    if (create.exec() != 1)
        return;
    const HRESULT result =
        session.CreateGame(create.GameName(), create.UseProtocol(), maxSpectators);
    if (!Succeeded(result)) {
        ShowMessageBox(LoadLocalString(IDS_CREATE_FAILED), Title(), MB_OK | MB_ICONERROR);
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
    // The timer is stopped first, so no Refresh runs after the dialog has ended.
    refreshTimer->stop();
    if (searching) {
        searching = false;
        // StopSearch's result is ignored here, unlike in SetSearching.
        session.StopSearch();
    }
    shown.clear();
    QDialog::done(result);
}
