#include "ui/ReversiDlg.h"

#include "strings/WindowText.h"
#include "ui/CommandIds.h"
#include "ui/MainMenu.h"
#include "ui/ProgramGlobals.h"
#include "ui/SecondPlayerDlg.h"

// Two people at one machine: nobody thinks for either side; whoever's turn it
// is plays by mouse or keys. Chosen like the colour, it applies from the next
// game.

void CReversiDlg::OnOpponent(bool person)
{
    if (person) {
        const std::optional<std::string> name = CSecondPlayerDlg::Ask(opponent.secondName, this);
        if (!name) {
            RefreshOpponentChecks();
            return;
        }
        opponent.secondName = *name == WindowText(1807).toStdString() ? std::string() : *name;
    }
    opponent.person = person;
    RefreshOpponentChecks();
    if (!SkipSaveOnExit)
        SaveOptions();
}

void CReversiDlg::RefreshOpponentChecks()
{
    menu129->Check(ID_OPPONENT_COMPUTER, !opponent.person);
    menu129->Check(ID_OPPONENT_PERSON, opponent.person);
}

void CReversiDlg::FollowTheTurn()
{
    if (twoPlayersGame)
        game.humanSide = game.board.sideToMove;
}

std::string CReversiDlg::SecondPlayerName() const
{
    return opponent.secondName.empty() ? WindowText(1807).toStdString() : opponent.secondName;
}
