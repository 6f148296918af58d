/*
 * Turns the window's command numbers into actions and carries out the simple ones: skill level,
 * who starts, your colour, possible-move marks, undo, statistics and exit. OnCommand maps each
 * group of consecutive ids to a value by subtracting the group's first id, and the handlers keep
 * the check marks of currentMenu in step with the fields they set. Changes the player makes during
 * a game, such as a new level or an undo, set statsExcluded.
 */
#include "ui/ReversiDlg.h"

#include "net/NetSession.h"
#include "settings/MessageBox.h"
#include "strings/WindowText.h"
#include "ui/BoardView.h"
#include "ui/CommandIds.h"
#include "ui/GameStatusBar.h"
#include "ui/MainMenu.h"
#include "ui/StatisticsDlg.h"

void CReversiDlg::OnCommand(int commandId)
{
    if (commandId >= ID_LEVEL_1 && commandId <= ID_LEVEL_9) {
        // The level is the id's distance from ID_GAME_EXIT, the same offset SetSkillLevel uses for
        // the menu checks; SetSkillLevel drops any value outside 1 to 9.
        SetSkillLevel(commandId - ID_GAME_EXIT, true);
        return;
    }
    switch (commandId) {
    case ID_GAME_NEW:
        StartNewGame();
        break;
    case ID_GAME_SAVE:
        SaveGame();
        break;
    case ID_GAME_LOAD:
        LoadGame();
        break;
    case ID_GAME_UNDO:
        OnUndo();
        break;
    case ID_GAME_HINT:
        OnHint();
        break;
    case ID_OPPONENT_COMPUTER:
    case ID_OPPONENT_PERSON:
        OnOpponent(commandId == ID_OPPONENT_PERSON);
        break;
    case ID_GAME_STATISTICS:
        OnStatistics();
        break;
    case ID_GAME_DEMO:
        ToggleComputerVsComputer();
        break;
    case ID_GAME_RECORD:
        OnRecordNextGame();
        break;
    case ID_GAME_REPLAY:
        OnReplayRecordedGame();
        break;
    case ID_GAME_EXIT:
        OnExit();
        break;
    case ID_OPTION_SHOWMOVES:
        ToggleShowMoves();
        break;
    case ID_OPTION_MARKLAST:
        ToggleMarkLast();
        break;
    case ID_OPTION_SOUND:
        ToggleSound();
        break;
    case ID_OPTION_ALTSTART:
        ToggleAltStartPos();
        break;
    case ID_START_RANDOM:
    case ID_START_COMPUTER:
    case ID_START_YOU:
        // The three ids are consecutive, so random, computer and you give 0, 1 and 2.
        OnWhoStarts(commandId - ID_START_RANDOM);
        break;
    case ID_COLOUR_BLACK:
    case ID_COLOUR_WHITE:
        // Black gives 0 and white gives 1; OnYourColour unchecks the other item through 1 -
        // colour.
        OnYourColour(commandId - ID_COLOUR_BLACK);
        break;
    case ID_OPTION_PREFERENCES:
        OnPreferences();
        break;
    case ID_MULTI_START:
        OnStartMultiplayer();
        break;
    case ID_MULTI_DISCONNECT:
        Disconnect();
        break;
    case ID_MULTI_CHAT:
        OnChat();
        break;
    case ID_HELP_CONTENTS:
        OnHelpContents();
        break;
    case ID_HELP_CREDITS:
        OnCredits();
        break;
    case ID_APP_ABOUT:
    case ID_APP_ABOUT_SYSTEM:
        OnAbout();
        break;
    default:
        break;
    }
}

void CReversiDlg::SetSkillLevel(int level, bool byUser)
{
    if (level < 1 || level > 9)
        return;
    // Only a change the user makes during a game of their own needs a yes. After the end, or with
    // the computer playing itself, it goes through at once.
    if (byUser && !gameOver && !computerVsComputer &&
        ShowMessageBox(LoadLocalString(135), LoadLocalString(111), MB_YESNO | MB_ICONINFORMATION) !=
            IDYES)
        return;
    // Clears the old level's check before searchDepth is overwritten, so exactly one level item
    // stays checked.
    currentMenu->Check(ID_GAME_EXIT + game.searchDepth, false);
    game.searchDepth = level;
    currentMenu->Check(ID_GAME_EXIT + level, true);
    // In a multiplayer game part 2 shows a fixed text instead of the level number.
    statusBar->SetText(2, multiplayerActive ? WindowText(137) : WindowText(136, level));
    if (byUser)
        statsExcluded = true;
    playerData.skillLevel = static_cast<int16_t>(level);
    levelOfferPending = true;
}

void CReversiDlg::OnWhoStarts(int value)
{
    for (int id = ID_START_RANDOM; id <= ID_START_YOU; ++id)
        currentMenu->Check(id, false);
    whoStarts = value;
    currentMenu->Check(ID_START_RANDOM + value, true);
}

void CReversiDlg::OnYourColour(int colour)
{
    yourColour = colour;
    currentMenu->Check(ID_COLOUR_BLACK + colour, true);
    currentMenu->Check(ID_COLOUR_BLACK + (1 - colour), false);
    // During a game the new colour applies from the next one.
    if (gameOver)
        statusBar->SetColourIcon(yourColour);
}

void CReversiDlg::UpdatePossibleMoves(bool show)
{
    // With the computer playing itself, a request to hide changes nothing, because the condition
    // below also needs show.
    if (!computerVsComputer && !show) {
        boardView->ShowPossibleMoves(nullptr, false);
        return;
    }
    // Marks appear only on the human side's turn, or for a spectator, taken from the game's
    // current list of legal moves.
    if (!gameOver && show && options.showMoves && !computerVsComputer &&
        (game.board.sideToMove == game.humanSide || IsSpectator())) {
        MoveList list;
        list.count = game.moveCount;
        list.moves = game.moves;
        boardView->ShowPossibleMoves(&list, true);
    }
}

void CReversiDlg::OnUndo()
{
    // The command ends a replay even when there is nothing to take back.
    StopReplay();
    // A finished game keeps its end: its result is already counted and the
    // board takes no more moves.
    if (gameOver || multiplayerActive || computerVsComputer ||
        game.board.sideToMove != game.humanSide)
        return;
    // A false return means there was nothing to take back, so the board and displays stay as they
    // are.
    if (!game.Undo())
        return;
    DropHint();
    FollowTheTurn();
    lastPlayed = Move{-1, -1};
    boardView->ResetLastMove();
    // The counters follow the board back as well.
    PushDisplays();
    RepaintWindow();
    statsExcluded = true;
}

void CReversiDlg::OnStatistics()
{
    CStatisticsDlg dialog(playerData, CurrentPlayerName, this);
    dialog.exec();
}

bool CReversiDlg::ConfirmEndHosting()
{
    // With one participant or none, ending hosting affects nobody, so no question is asked.
    if (!IsHost() || net->ParticipantCount() <= 1)
        return true;
    if (ShowMessageBox(LoadLocalString(126), LoadLocalString(111), MB_YESNO | MB_ICONEXCLAMATION) !=
        IDYES)
        return false;
    // The session ends before the caller goes on, for example before OnExit accepts the window.
    net->Disconnect();
    return true;
}

void CReversiDlg::OnExit()
{
    if (ConfirmEndHosting())
        accept();
}
