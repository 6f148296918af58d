#pragma once

#include "Game/GameBoard.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempHome.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

class CReversiDlg;
class QAction;

// Drives the real main window offscreen as a player would: clicks on squares,
// keys, menu items; message boxes are answered and recorded, and every test
// has its own settings store.
class WindowFixture
{
public:
    WindowFixture();
    ~WindowFixture();

    // Makes the window (as the program does at start) and shows it.
    CReversiDlg& Open();
    // Closes it as the close box does, and destroys it.
    void Close();
    CReversiDlg& Window() { return *window; }

    // Puts a board tile 8 pixels wide in the user's board folder and makes it
    // the player's board: discs then turn at once, which keeps long games fast.
    void UseFastBoard();

    void ClickSquare(int x, int y);
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Chooses a menu item of the current menu by its command id.
    void Choose(int commandId);
    QAction* Item(int commandId) const;
    bool Checked(int commandId) const;

    // Starts a game of the player (Black) against the computer with the
    // player to move, on `board` when given.
    void StartGameAsBlack(const GameBoard* board = nullptr);

    QString Status(int part) const;
    // Waits (processing events) until `condition` holds; false on timeout.
    static bool WaitFor(const std::function<bool()>& condition, int milliseconds = 20000);
    // Waits for the player's turn or the end of the game.
    bool WaitForPlayerOrEnd(int milliseconds = 20000);
    bool PlayerToMove() const;
    bool GameIsOver() const;

    TempHome home;
    MessageBoxRecorder boxes;

private:
    std::unique_ptr<CReversiDlg> window;
};

// Closes the modal window that the command opens and tells its title and
// whether the main window was visible meanwhile.
struct ModalSeen
{
    QString title;
    bool mainVisible = true;
};

ModalSeen CloseModalOpenedBy(WindowFixture& fixture, const std::function<void()>& command);

// A left click in the middle of square (x, y) of `window`'s board.
void ClickSquare(CReversiDlg& window, int x, int y);

// A board with the given discs ("B" and "W" squares) and side to move.
GameBoard MakeBoard(std::initializer_list<const char*> black,
                    std::initializer_list<const char*> white, int sideToMove);
