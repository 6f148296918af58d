#include "ui/ReversiDlg.h"

#include "ui/BoardView.h"
#include "ui/CommandIds.h"
#include "ui/MainMenu.h"
#include "ui/ProgramGlobals.h"

#include <QAction>

// Puts one of the three menu bars in place. Each toggle touches only the
// current menu, so every option is toggled twice afterwards: the option stays
// as it was and its check mark lands on the new menu.
void CReversiDlg::SetMenu(int menuId)
{
    CMainMenu* next = Menu(menuId);
    if (next == nullptr || next == currentMenu)
        return;
    currentMenu->hide();
    currentMenu = next;
    currentMenu->show();
    RefreshOptionChecks(menuId != IDR_MENU_JOINED);
}

void CReversiDlg::RefreshOptionChecks(bool withAltStart)
{
    for (int pass = 0; pass < 2; ++pass)
        ToggleSound();
    for (int pass = 0; pass < 2; ++pass)
        ToggleMarkLast();
    for (int pass = 0; pass < 2; ++pass)
        ToggleShowMoves();
    if (withAltStart)
        for (int pass = 0; pass < 2; ++pass)
            ToggleAltStartPos();
}

// "&Load" and "&Save" live in the Game popup of the single-player menu.
void CReversiDlg::EnableGameItem(int commandId, bool enabled)
{
    currentMenu->Enable(commandId, enabled);
}

bool CReversiDlg::IsCommandAllowed(int commandId) const
{
    // A command the current menu does not offer has no key either.
    const QAction* item = currentMenu->Item(commandId);
    return item != nullptr && item->isEnabled();
}

void CReversiDlg::ToggleShowMoves()
{
    options.showMoves = options.showMoves ? 0 : 1;
    currentMenu->Check(ID_OPTION_SHOWMOVES, options.showMoves != 0);
    // The rings come and go with a full repaint of the board.
    RepaintWindow();
}

void CReversiDlg::ToggleMarkLast()
{
    if (options.markLast)
        boardView->MarkLastMove(-1, -1, 0, true);
    options.markLast = options.markLast ? 0 : 1;
    currentMenu->Check(ID_OPTION_MARKLAST, options.markLast != 0);
    RepaintWindow();
}

void CReversiDlg::ToggleSound()
{
    options.sound = options.sound ? 0 : 1;
    currentMenu->Check(ID_OPTION_SOUND, options.sound != 0);
}

void CReversiDlg::ToggleAltStartPos()
{
    options.altStartPos = options.altStartPos ? 0 : 1;
    currentMenu->Check(ID_OPTION_ALTSTART, options.altStartPos != 0);
}

bool CReversiDlg::LoadOptions()
{
    OptionToggles toggles;
    toggles.sound = [this] { ToggleSound(); };
    toggles.markLast = [this] { ToggleMarkLast(); };
    toggles.showMoves = [this] { ToggleShowMoves(); };
    toggles.altStartPos = [this] { ToggleAltStartPos(); };
    const bool read = ::LoadOptions(CurrentPlayerName, options, BoardFileName, toggles);
    opponent = LoadOpponentChoice(CurrentPlayerName);
    RefreshOpponentChecks();
    return read;
}

bool CReversiDlg::SaveOptions()
{
    const bool saved = ::SaveOptions(CurrentPlayerName, options, BoardFileName);
    return SaveOpponentChoice(CurrentPlayerName, opponent) && saved;
}
