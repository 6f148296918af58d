/*
 * Drives the real main window for the UI tests. WindowFixture owns the window through a unique
 * pointer, next to its temporary home and its record of message boxes, so Open must come before
 * any helper that reaches the window, and Close or the destructor ends it. The helpers work the
 * window as a user would: menu items found through its current menu, keys sent to the focused
 * widget, and clicks at the centre of a board square. CloseModalOpenedBy and the wait helpers poll
 * through timers, because a modal window holds the calling code inside its own event loop.
 */
#include "WindowTestSupport.h"

#include "settings/Registry.h"
#include "ui/BoardView.h"
#include "ui/CommandIds.h"
#include "ui/MainMenu.h"
#include "ui/ReversiDlg.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include <gtest/gtest.h>

WindowFixture::WindowFixture() = default;

WindowFixture::~WindowFixture()
{
    // Resetting here destroys the window before the fixture's other members, while the home and
    // the message-box record it may use still exist.
    window.reset();
}

CReversiDlg& WindowFixture::Open()
{
    // Each Open builds a new window, so one opened after Close reads again whatever the previous
    // one saved. A window that is not active within 2 s is not treated as an error.
    window = std::make_unique<CReversiDlg>();
    window->OpenAsMainWindow();
    (void)QTest::qWaitForWindowActive(window.get(), 2000);
    return *window;
}

void WindowFixture::Close()
{
    // Closing before destroying lets the window run its close handling, which is where its
    // settings are written, as the Preferences reset test checks in the registry.
    window->close();
    window.reset();
}

void WindowFixture::UseFastBoard()
{
    // Writes a plain green 8 by 8 tile as Fast.bmp in the data home's GFX folder, selects it as
    // Player1's board, and sets ShowMoves, MarkLast and AltStartPos to 0 and Sound to 1; the tests
    // call it before Open.
    const std::filesystem::path folder = home.DataHome() / "discora" / "GFX";
    std::filesystem::create_directories(folder);
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(QColor(30, 110, 60));
    tile.save(QString::fromStdString((folder / "Fast.bmp").string()), "BMP");

    CRegistry registry;
    registry.OpenKey(RegistryBasePath + "Player1", true);
    registry.WriteInteger("ShowMoves", 0);
    registry.WriteInteger("MarkLast", 0);
    registry.WriteInteger("AltStartPos", 0);
    registry.WriteInteger("Sound", 1);
    registry.WriteString("Board", "Fast.bmp");
}

// The global qualifier on the call picks the free ClickSquare below, not this member.
void WindowFixture::ClickSquare(int x, int y)
{
    ::ClickSquare(*window, x, y);
}

void WindowFixture::Press(int key, Qt::KeyboardModifiers modifiers)
{
    // Keys go to the focused widget when it lies in this window, otherwise to the window itself,
    // so a widget focused in another window does not take them.
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr || target->window() != window.get())
        target = window.get();
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

QAction* WindowFixture::Item(int commandId) const
{
    return window->CurrentMenu()->Item(commandId);
}

void WindowFixture::Choose(int commandId)
{
    // A missing or grayed item is skipped without any failure, just as a user could not choose it.
    QAction* item = Item(commandId);
    if (item != nullptr && item->isEnabled())
        item->trigger();
}

bool WindowFixture::Checked(int commandId) const
{
    return window->CurrentMenu()->IsChecked(commandId);
}

void WindowFixture::StartGameAsBlack(const GameBoard* board)
{
    Choose(ID_START_YOU);
    Choose(ID_COLOUR_BLACK);
    Press(Qt::Key_F2);
    // The board is replaced only after F2 has started the game, and the view is repainted to show
    // it.
    if (board != nullptr) {
        window->Game().SetBoard(*board);
        window->BoardView()->update();
    }
}

QString WindowFixture::Status(int part) const
{
    return window->StatusText(part);
}

bool WindowFixture::WaitFor(const std::function<bool()>& condition, int milliseconds)
{
    return QTest::qWaitFor(condition, milliseconds);
}

bool WindowFixture::PlayerToMove() const
{
    const CGame& game = window->Game();
    // The player is to move only while the game runs, the human side is to move and no animation
    // is still playing.
    return !GameIsOver() && game.board.sideToMove == game.humanSide &&
           !window->BoardView()->IsAnimating();
}

bool WindowFixture::GameIsOver() const
{
    // The end of the game is read from the English text of status part 0.
    return Status(0) == "Game Over";
}

bool WindowFixture::WaitForPlayerOrEnd(int milliseconds)
{
    return WaitFor([this] { return PlayerToMove() || GameIsOver(); }, milliseconds);
}

GameBoard MakeBoard(std::initializer_list<const char*> black,
                    std::initializer_list<const char*> white, int sideToMove)
{
    GameBoard board;
    board.sideToMove = sideToMove;
    for (const char* square : black) {
        const Move move = *ParseSquare(square);
        // Squares are named like "D3", which the tests click as x 3, y 2; discs are placed on a
        // default board and the side to move is set as given.
        board.At(move.x, move.y) = BlackDisc;
    }
    for (const char* square : white) {
        const Move move = *ParseSquare(square);
        board.At(move.x, move.y) = WhiteDisc;
    }
    return board;
}

void ClickSquare(CReversiDlg& window, int x, int y)
{
    CBoardView* view = window.BoardView();
    const SquareRect square = view->SquareAt(x, y);
    // The click goes to the integer centre of the square's rectangle.
    const QPoint centre((square.left + square.right) / 2, (square.top + square.bottom) / 2);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, centre);
}

ModalSeen CloseModalOpenedBy(WindowFixture& fixture, const std::function<void()>& command)
{
    ModalSeen seen;
    bool opened = false;
    QTimer poll;
    poll.setInterval(50);
    // The poll runs inside the modal's own event loop, skips the main window when that is the
    // modal run, and records the title and whether the main window is shown before closing the
    // modal, which lets command return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == &fixture.Window())
            return;
        opened = true;
        poll.stop();
        seen.title = modal->windowTitle();
        seen.mainVisible = fixture.Window().isVisible();
        modal->close();
    });
    poll.start();
    command();
    // Stops the poll when command returned without any modal having appeared.
    poll.stop();
    EXPECT_TRUE(opened) << "no modal window opened";
    return seen;
}
