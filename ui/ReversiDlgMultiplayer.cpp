#include "ui/ReversiDlg.h"

#include "record/SavedGame.h"
#include "settings/MessageBox.h"
#include "strings/WindowText.h"
#include "ui/CommandIds.h"
#include "ui/ProgramGlobals.h"

// The window's side of a multiplayer game: the session and its dialogs call
// these; the moves themselves go through the same controller as any other.

bool CReversiDlg::SendMove(int x, int y)
{
    if (IsSpectator())
        return true;
    std::string clock;
    if (game.board.sideToMove == yourColour) {
        const int64_t total = yourColour == BlackSide ? blackTotal : whiteTotal;
        clock = FormatClockText(total + (Now() - turnStart));
    }
    return session.sendMove && session.sendMove(x, y, clock);
}

void CReversiDlg::SetOpponentClock(const std::string& text)
{
    if (text.empty())
        return;
    const int64_t seconds = ParseClockText(text);
    if (yourColour == BlackSide) {
        whiteTotal = whiteDisplay = seconds;
        whiteClockText = FormatClockText(seconds);
    } else {
        blackTotal = blackDisplay = seconds;
        blackClockText = FormatClockText(seconds);
    }
    RefreshClockTexts();
}

void CReversiDlg::ReturnToSinglePlay()
{
    if (session.close)
        session.close();
    multiplayerActive = false;
    SetMenu(IDR_MENU_SINGLE);
    StartNewGame();
}

void CReversiDlg::FinishMultiplayerSetup(int result)
{
    if (result == IDCANCEL) {
        ReturnToSinglePlay();
        return;
    }
    multiplayerActive = true;
    if (!IsHost()) {
        // A joined player waits for the host's start message.
        SetMenu(IDR_MENU_JOINED);
        return;
    }
    StartNewGame();
    SetMenu(IDR_MENU_HOST);
}

void CReversiDlg::FinishSpectatorSetup(int result)
{
    if (result == IDCANCEL) {
        ReturnToSinglePlay();
        return;
    }
    multiplayerActive = true;
    SetMenu(IDR_MENU_JOINED);
}

void CReversiDlg::StartSpectating(bool altStartPos, int firstSide)
{
    if (!IsSpectator())
        return;
    multiplayerActive = true;
    options.altStartPos = altStartPos ? 1 : 0;
    whoStarts = firstSide;
    StartNewGame();
}

void CReversiDlg::Disconnect()
{
    if (IsHost() && session.participantCount && session.participantCount() > 1) {
        // The first line of the hosting question, without the second.
        const std::string question = LoadLocalString(126);
        if (ShowMessageBox(question.substr(0, question.find('\n')), LoadLocalString(111),
                           MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return;
    }
    ReturnToSinglePlay();
}

void CReversiDlg::OnSessionLost()
{
    if (IsHost()) {
        if (session.showSetupDialog)
            session.showSetupDialog();
        return;
    }
    ReturnToSinglePlay();
}
