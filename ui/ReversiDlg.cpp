/*
 * Runs the game's main window. It builds the menu bar and a client area whose board, counters,
 * clocks, names, turn animations, announcer and status bar sit at fixed dialog-unit positions. It
 * then loads the profile, options, board and sounds. Input comes through an application-wide event
 * filter (keys and left clicks), window shortcuts and menu commands, which lead to OnKeyDown,
 * OnBoardClick and OnCommand. Four timers drive the computer's move, the clocks, replay and
 * network polling. OnDestroy runs once, from done or the destructor: it saves placement, options
 * and profile, then stops the timers and the network.
 */
#include "ui/ReversiDlg.h"

#include "audio/DirectSound.h"
#include "net/NetSession.h"
#include "settings/Paths.h"
#include "settings/WindowPlacement.h"
#include "strings/WindowText.h"
#include "ui/Artwork.h"
#include "ui/BoardView.h"
#include "ui/CommandIds.h"
#include "ui/DigitClock.h"
#include "ui/DigitCounter.h"
#include "ui/GameStatusBar.h"
#include "ui/MainMenu.h"
#include "ui/MoveAnnouncer.h"
#include "ui/NameLabel.h"
#include "ui/ProgramGlobals.h"
#include "ui/TurnAnimation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <chrono>

namespace {
// Dialog units of the window's layout to pixels, rounded as the dialog
// manager does for MS Sans Serif 8 pt (base units 6 x 13).
int UnitsX(int units)
{
    // 268 units across give (268 * 6 + 2) / 4 = 1610 / 4 = 402 pixels.
    return (units * 6 + 2) / 4;
}

int UnitsY(int units)
{
    // 248 units down give (248 * 13 + 4) / 8 = 3228 / 8 = 403 pixels.
    return (units * 13 + 4) / 8;
}

QRect UnitRect(int x, int y, int width, int height)
{
    // Width and height are differences of converted edges, so neighbouring rects meet exactly. For
    // example, UnitRect(7, 42, 268, 248) gives x 11, y 68, width 413 - 11 = 402 and height 471 -
    // 68 = 403.
    return QRect(UnitsX(x), UnitsY(y), UnitsX(x + width) - UnitsX(x),
                 UnitsY(y + height) - UnitsY(y));
}

int64_t WallClockSeconds()
{
    using namespace std::chrono;
    // Whole seconds since the epoch on the system clock; the constructor stores this function in
    // nowSeconds.
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}
} // namespace

CReversiDlg::CReversiDlg(QWidget* parent)
    : QDialog(parent), turnOverSound(std::make_unique<CDirectSound>()),
      noGoSound(std::make_unique<CDirectSound>()), winSound(std::make_unique<CDirectSound>()),
      loseSound(std::make_unique<CDirectSound>()), net(std::make_unique<CNetSession>()),
      nowSeconds(&WallClockSeconds)
{
    // CustomizeWindowHint keeps only the listed decorations: title, system menu, minimise and
    // close, with no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(ProgramIcon());
    CreateControls();
    PlaceWindow();
    CreateAccelerators();
    // The filter sees events for every object in the application; eventFilter passes on all but
    // those for widgets of this window.
    qApp->installEventFilter(this);
    // A failed start is only recorded in failedToStart; the constructor still completes.
    if (!InitDialog())
        failedToStart = true;
}

CReversiDlg::~CReversiDlg()
{
    qApp->removeEventFilter(this);
    OnDestroy();
}

void CReversiDlg::CreateControls()
{
    // The single-player bar is built first and becomes the current one. The joined and host bars
    // are made later, in InitDialog.
    menu129 = new CMainMenu(IDR_MENU_SINGLE, this);
    currentMenu = menu129;
    connect(menu129, &CMainMenu::CommandChosen, this, &CReversiDlg::OnCommand);

    const int menuHeight = menu129->sizeHint().height();
    menu129->setGeometry(0, 0, ClientWidth, menuHeight);
    // The window's size is fixed at the menu bar's height plus the fixed client area.
    setFixedSize(ClientWidth, menuHeight + ClientHeight);

    client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setGeometry(0, menuHeight, ClientWidth, ClientHeight);
    client->setAutoFillBackground(true);
    QPalette pattern = client->palette();
    // The background pattern becomes the client's window brush; the name labels paint over it only
    // within their bands.
    pattern.setBrush(QPalette::Window, QBrush(::BackgroundPattern()));
    client->setPalette(pattern);

    // The left column belongs to White, the right one to Black.
    boardView = new CBoardView(client);
    boardView->setGeometry(UnitRect(7, 42, 268, 248));
    whiteCounter = new CDigitCounter(client);
    whiteCounter->setGeometry(UnitRect(7, 7, 24, 17));
    blackCounter = new CDigitCounter(client);
    blackCounter->setGeometry(UnitRect(251, 7, 24, 17));
    whiteAnimation = new CTurnAnimation(client);
    whiteAnimation->setGeometry(UnitRect(45, 10, 16, 14));
    blackAnimation = new CTurnAnimation(client);
    blackAnimation->setGeometry(UnitRect(221, 10, 16, 14));
    whiteClock = new CDigitClock(client);
    whiteClock->setGeometry(UnitRect(81, 12, 26, 12));
    whiteName = new CNameLabel(WindowText(280), Qt::AlignLeft, client);
    whiteName->setGeometry(UnitRect(7, 29, 112, 11));
    blackName = new CNameLabel(WindowText(281), Qt::AlignRight, client);
    blackName->setGeometry(UnitRect(163, 29, 112, 11));
    blackClock = new CDigitClock(client);
    blackClock->setGeometry(UnitRect(174, 12, 26, 12));

    announcer = new CMoveAnnouncer(client);
    announcer->move(0, 0);
    statusBar = new CGameStatusBar(client);
    statusBar->SetSpectatorCheck([this] { return IsSpectator(); });
    const int barHeight = statusBar->sizeHint().height();
    // The status bar spans the client's full width at its bottom edge, as tall as its own size
    // hint.
    statusBar->setGeometry(0, ClientHeight - barHeight, ClientWidth, barHeight);

    computerMoveTimer = new QTimer(this);
    connect(computerMoveTimer, &QTimer::timeout, this, [this] { OnTimer(TIMER_COMPUTER_MOVE); });
    clockTimer = new QTimer(this);
    connect(clockTimer, &QTimer::timeout, this, [this] { OnTimer(TIMER_CLOCK); });
    replayTimer = new QTimer(this);
    connect(replayTimer, &QTimer::timeout, this, [this] { OnTimer(TIMER_REPLAY); });
    // Messages of a multiplayer game are read whenever the window is idle,
    // never in the middle of a move being shown.
    netTimer = new QTimer(this);
    // Polls every 10 ms once started, and reads messages only while the session is connected.
    netTimer->setInterval(10);
    connect(netTimer, &QTimer::timeout, this, [this] {
        if (net->IsConnected())
            net->PumpMessages(*this);
    });
}

// The window keeps the top-left corner of the player's stored placement; its
// size is always the one of the fixed client area.
void CReversiDlg::PlaceWindow()
{
    // Without a stored placement, the window stays wherever the system puts it.
    const std::optional<WindowPlacement> stored = LoadWindowPlacement(CurrentPlayerName);
    if (!stored)
        return;
    QPoint corner(stored->normalPosition.left, stored->normalPosition.top);
    // A corner left on a screen that is gone would hide the window: keep it
    // where the title bar can still be reached.
    if (const QScreen* screen = QGuiApplication::screenAt(corner + QPoint(40, 10)); !screen) {
        const QRect available = QGuiApplication::primaryScreen()
                                    ? QGuiApplication::primaryScreen()->availableGeometry()
                                    : QRect(0, 0, 1024, 768);
        // The clamp keeps the corner at least 80 pixels from the right edge and 40 from the bottom
        // edge of the primary screen's available area. With no primary screen, a 1024 by 768 area
        // is assumed.
        corner.setX(std::clamp(corner.x(), available.left(), available.right() - 80));
        corner.setY(std::clamp(corner.y(), available.top(), available.bottom() - 40));
    }
    move(corner);
    // Only the minimised state is restored; any other stored state shows the window normally.
    if (stored->showCommand == SW_SHOWMINIMIZED)
        setWindowState(windowState() | Qt::WindowMinimized);
}

void CReversiDlg::CreateAccelerators()
{
    // Table 151; the window's own key handling comes after these.
    struct Accelerator
    {
        QKeySequence keys;
        int commandId;
    };
    const Accelerator table[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_M), ID_MULTI_START},
        {QKeySequence(Qt::CTRL | Qt::Key_S), ID_GAME_STATISTICS},
        {QKeySequence(Qt::Key_F1), ID_HELP_CONTENTS},
        {QKeySequence(Qt::Key_F10), ID_GAME_LOAD},
        {QKeySequence(Qt::Key_F11), ID_MULTI_CHAT},
        {QKeySequence(Qt::Key_F12), ID_GAME_EXIT},
        {QKeySequence(Qt::Key_F2), ID_GAME_NEW},
        {QKeySequence(Qt::Key_F5), ID_OPTION_SHOWMOVES},
        {QKeySequence(Qt::Key_F6), ID_OPTION_MARKLAST},
        {QKeySequence(Qt::Key_F7), ID_OPTION_SOUND},
        {QKeySequence(Qt::Key_F8), ID_OPTION_PREFERENCES},
        {QKeySequence(Qt::Key_F9), ID_GAME_SAVE},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), ID_GAME_UNDO},
        {QKeySequence(Qt::CTRL | Qt::Key_H), ID_GAME_HINT},
    };
    for (const Accelerator& accelerator : table) {
        auto* shortcut = new QShortcut(accelerator.keys, this);
        // WindowShortcut makes each key work wherever the focus is inside this window.
        shortcut->setContext(Qt::WindowShortcut);
        const int commandId = accelerator.commandId;
        connect(shortcut, &QShortcut::activated, this, [this, commandId] {
            // Keys pass IsCommandAllowed first, while menu clicks go straight to OnCommand.
            if (IsCommandAllowed(commandId))
                OnCommand(commandId);
        });
    }
}

bool CReversiDlg::InitDialog()
{
    // Pushing the display values into the controls below stands for the
    // dialog's data exchange.
    setWindowTitle(WindowText(111));

    // A profile that fails to load leaves the current name as Player1.
    CurrentPlayerName = playerData.LoadProfile() ? playerData.name : std::string("Player1");
    serverSetup.LoadServerSetup();
    SetSkillLevel(playerData.skillLevel, false);
    GameNameBuffer = serverSetup.gameName;
    // An empty nickname leaves LocalPlayerName as it was.
    if (!playerData.nickname.empty())
        LocalPlayerName = playerData.nickname;

    LoadOptions();

    boardView->SetBoardFileName(BoardFileName);
    // The view asks for game.previousBoard through this callback each time it needs it, rather
    // than keeping a copy.
    boardView->SetBoardSource([this] { return game.previousBoard; });
    boardView->SetTurnOverSound([this] {
        if (options.sound && soundAvailable) {
            // The sound is stopped before it plays, so a new flip starts it again.
            turnOverSound->Stop(true);
            turnOverSound->Play(false);
        }
    });
    boardView->SetPossibleMovesUpdater([this] { UpdatePossibleMoves(true); });
    boardView->SetSquareDescriber([this](int x, int y) { return DescribeSquare(x, y); });
    boardView->SetSquareChooser([this](int x, int y) { OnSquareChosen(x, y); });
    // A board that fails to load ends InitDialog with false, before the timers start and the
    // sounds load.
    if (!boardView->LoadBoard())
        return false;
    if (!IsSpectator())
        boardView->setCursor(BoardPointer());

    PushDisplays();
    computerMoveTimer->start(200);
    clockTimer->start(1000);

    // Only the turn-over sound's Initialize decides whether sound is available. On failure, sound
    // is switched off and unchecked and disabled on the single-player bar, the only bar that
    // exists yet.
    soundAvailable = turnOverSound->Initialize(this);
    if (!soundAvailable) {
        options.sound = 0;
        menu129->Check(ID_OPTION_SOUND, false);
        menu129->Enable(ID_OPTION_SOUND, false);
    } else {
        noGoSound->Initialize(this);
        winSound->Initialize(this);
        loseSound->Initialize(this);
        turnOverSound->LoadAndFill(DataPath("SFX/TurnOver.wav"));
        noGoSound->LoadAndFill(DataPath("SFX/NoGo.wav"));
        loseSound->LoadAndFill(DataPath("SFX/Lose.wav"));
        winSound->LoadAndFill(DataPath("SFX/Win.wav"));
    }

    menu163 = new CMainMenu(IDR_MENU_JOINED, this);
    menu164 = new CMainMenu(IDR_MENU_HOST, this);
    for (CMainMenu* other : {menu163, menu164}) {
        // The other two bars take the single-player bar's place and stay hidden until swapped in.
        other->setGeometry(menu129->geometry());
        other->hide();
        connect(other, &CMainMenu::CommandChosen, this, &CReversiDlg::OnCommand);
    }

    statusBar->SetTipText(3, WindowText(134));
    statusBar->SetColourIcon(yourColour);
    UpdatePlayerNames();
    return true;
}

void CReversiDlg::setVisible(bool visible)
{
    // A dialog that is hidden ends its modal run; while it only stands aside
    // for another window it is hidden as a plain widget.
    if (standingAside && !visible)
        QWidget::setVisible(false);
    else
        QDialog::setVisible(visible);
}

void CReversiDlg::OnDestroy()
{
    // Both done and the destructor call this; the flag makes a second call do nothing.
    if (destroyed)
        return;
    destroyed = true;
    if (!SkipSaveOnExit) {
        if (!placementReset) {
            WindowPlacement placement;
            const QRect frame = frameGeometry();
            // The frame's rect is stored as left, top, right, bottom; PlaceWindow uses only its
            // top-left corner.
            placement.showCommand = isMinimized() ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
            placement.normalPosition = {frame.left(), frame.top(), frame.left() + frame.width(),
                                        frame.top() + frame.height()};
            SaveWindowPlacement(CurrentPlayerName, placement);
        }
        // The host's start position is the game's, not the player's own choice.
        if (singlePlayChoices)
            options.altStartPos = singlePlayChoices->altStartPos;
        SaveOptions();
        playerData.SaveProfile();
    }
    // Timers and the network stop even when SkipSaveOnExit skips all the saving.
    computerMoveTimer->stop();
    clockTimer->stop();
    replayTimer->stop();
    netTimer->stop();
    net->Disconnect();
}

void CReversiDlg::OpenAsMainWindow()
{
    // Shown without modality; RunUntilClosed supplies its own event loop.
    setModal(false);
    show();
    activateWindow();
}

void CReversiDlg::RunUntilClosed()
{
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    OpenAsMainWindow();
    // Returns once finished is emitted, which happens in QDialog::done after OnDestroy has run.
    loop.exec();
}

void CReversiDlg::done(int result)
{
    OnDestroy();
    QDialog::done(result);
}

bool CReversiDlg::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // Events for other windows' widgets, or any event after OnDestroy, pass through untouched.
    if (widget == nullptr || widget->window() != this || destroyed)
        return QDialog::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::KeyPress: {
        // While the menu bar is active (after a bare Alt it has the focus),
        // arrows, Enter and Space walk and open its menus, not the board.
        if (qobject_cast<QMenuBar*>(widget) != nullptr)
            break;
        const auto* key = static_cast<QKeyEvent*>(event);
        // A key that OnKeyDown handles is consumed. The keypad flag lets keypad keys be told from
        // the main ones.
        if (OnKeyDown(key->key(), key->modifiers().testFlag(Qt::KeypadModifier)))
            return true;
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A left press on the client or any widget inside it is mapped into client coordinates and
        // consumed, so the child widget never gets the press itself.
        if (mouse->button() == Qt::LeftButton &&
            (widget == client || client->isAncestorOf(widget))) {
            OnBoardClick(widget->mapTo(client, mouse->position().toPoint()));
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void CReversiDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter never ends the window; Escape ends it at once, without questions.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void CReversiDlg::closeEvent(QCloseEvent* event)
{
    // When ConfirmEndHosting answers false, the window stays open.
    if (!ConfirmEndHosting()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

CMainMenu* CReversiDlg::Menu(int menuId) const
{
    switch (menuId) {
    case IDR_MENU_JOINED:
        return menu163;
    case IDR_MENU_HOST:
        return menu164;
    // Any other id is answered with the single-player bar.
    default:
        return menu129;
    }
}

QString CReversiDlg::StatusText(int part) const
{
    return statusBar->Text(part);
}

QString CReversiDlg::CounterText(int side) const
{
    // Any side other than BlackSide reads White's control, here and in the getters below.
    return QString::fromStdString((side == BlackSide ? blackCounter : whiteCounter)->Text());
}

QString CReversiDlg::ClockText(int side) const
{
    return QString::fromStdString((side == BlackSide ? blackClock : whiteClock)->Text());
}

QString CReversiDlg::NameText(int side) const
{
    return (side == BlackSide ? blackName : whiteName)->Text();
}

bool CReversiDlg::TurnAnimationPlaying(int side) const
{
    return (side == BlackSide ? blackAnimation : whiteAnimation)->IsPlaying();
}
