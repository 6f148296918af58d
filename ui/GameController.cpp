#include "audio/DirectSound.h"
#include "record/SavedGame.h"
#include "settings/MessageBox.h"
#include "strings/MultiplayerTexts.h"
#include "strings/WindowText.h"
#include "ui/BoardView.h"
#include "ui/CommandIds.h"
#include "ui/DigitClock.h"
#include "ui/DigitCounter.h"
#include "ui/GameLog.h"
#include "ui/GameStatusBar.h"
#include "ui/MainMenu.h"
#include "ui/NameLabel.h"
#include "ui/PlayerNames.h"
#include "ui/ProgramGlobals.h"
#include "ui/RecordedGame.h"
#include "ui/ReversiDlg.h"
#include "ui/TurnAnimation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <cstdio>

namespace {
void PlaySound(CDirectSound& sound)
{
    sound.Stop(true);
    sound.Play(false);
}
} // namespace

int64_t CReversiDlg::Now() const
{
    return nowSeconds();
}

bool CReversiDlg::ComputerToMove() const
{
    return game.board.sideToMove != game.humanSide && !multiplayerActive && !replayActive &&
           !twoPlayersGame;
}

void CReversiDlg::RepaintWindow()
{
    boardView->update();
    client->update();
}

void CReversiDlg::PushDisplays()
{
    blackCounter->SetValue(static_cast<uint32_t>(game.blackCount));
    whiteCounter->SetValue(static_cast<uint32_t>(game.whiteCount));
    RefreshClockTexts();
}

void CReversiDlg::RefreshClockTexts()
{
    blackClock->SetText(blackClockText);
    whiteClock->SetText(whiteClockText);
    RefreshAccessibleTexts();
}

void CReversiDlg::PlayTurnIndicator(int side)
{
    ShowTurnIndicator(side, *whiteAnimation, *blackAnimation);
}

void CReversiDlg::StopTurnIndicators()
{
    whiteAnimation->Stop();
    blackAnimation->Stop();
}

QString CReversiDlg::SideName(int side) const
{
    if (multiplayerActive)
        return QString::fromStdString(side == game.humanSide ? NetLocalName() : NetOpponentName());
    return WindowText(side == BlackSide ? 132 : 133);
}

// The status bar's turn text for a game in progress: whose turn it is, or who
// could not move; the game's own texts in the user's language.
void CReversiDlg::ShowTurnText()
{
    std::string text;
    switch (game.GetStatusText(text)) {
    case Playing:
        statusBar->SetNamedText(1, WindowText(IDS_WAITING_TO_MOVE),
                                SideName(game.board.sideToMove));
        break;
    case WhitePassed:
        statusBar->SetText(1, WindowText(290) + WindowText(IDS_NO_MOVE));
        break;
    case BlackPassed:
        statusBar->SetText(1, WindowText(291) + WindowText(IDS_NO_MOVE));
        break;
    case Draw:
        statusBar->SetText(1, WindowText(IDS_DRAW));
        break;
    case BlackWins:
        statusBar->SetText(1, WindowText(IDS_BLACK_WINS));
        break;
    case WhiteWins:
        statusBar->SetText(1, WindowText(IDS_WHITE_WINS));
        break;
    default:
        statusBar->SetText(1, QString::fromStdString(text));
        break;
    }
}

void CReversiDlg::StartNewGame()
{
    // Only the start of a replay keeps the position it has set up (it calls
    // SetUpNewGame itself); any other new game (command, console, network)
    // ends a replay first.
    if (replayActive)
        StopReplay();
    SetUpNewGame();
}

void CReversiDlg::SetUpNewGame()
{
    if (multiplayerActive) {
        StartMultiplayerGame();
    } else if (!playerData.nickname.empty())
        LocalPlayerName = playerData.nickname;

    if (!replayActive) {
        game.alternativeStart = options.altStartPos != 0;
        if (recordNextGame) {
            game.StartRecording();
            recordNextGame = false;
        } else
            game.NewGame();
    }
    RefreshRecordCheck();
    DropHint();
    lastPlayed = Move{-1, -1};

    game.humanSide = yourColour;
    SetSkillLevel(game.searchDepth, false);

    blackTotal = whiteTotal = blackDisplay = whiteDisplay = 0;
    gameOver = false;
    statsExcluded = false;
    blackClockText = whiteClockText = "00:00";
    PushDisplays();
    EnableGameItem(ID_GAME_LOAD, true);
    EnableGameItem(ID_GAME_SAVE, true);

    // Sides from a recording or from the host are kept to 0 or 1.
    if (replayActive)
        game.board.sideToMove = game.demoRecord.firstSide != 0 ? WhiteSide : BlackSide;
    else if (multiplayerActive)
        game.board.sideToMove = whoStarts != 0 ? WhiteSide : BlackSide;
    else if (whoStarts == 1)
        game.board.sideToMove = 1 - yourColour;
    else if (whoStarts == 2)
        game.board.sideToMove = yourColour;
    else
        game.board.sideToMove = static_cast<int32_t>(SystemMilliseconds() & 1);

    // Nobody thinks for either side and nothing is counted between two people.
    twoPlayersGame = opponent.person && !multiplayerActive && !computerVsComputer && !replayActive;
    if (twoPlayersGame)
        statsExcluded = true;
    FollowTheTurn();

    boardView->ResetLastMove();
    PlayTurnIndicator(game.board.sideToMove);
    UpdatePlayerNames();
    statusBar->SetColourIcon(yourColour);
    game.UpdateMoveList();

    statusBar->SetText(0, WindowText(129));
    ShowTurnText();
    if (computerVsComputer) {
        statusBar->SetText(0, WindowText(130));
        game.RequestComputerMove();
    } else if (ComputerToMove())
        game.RequestComputerMove();

    turnStart = Now();
    RepaintWindow();
    // Which side this copy plays tells two copies' logs apart.
    LogGamePosition(IsSpectator() ? QStringLiteral("new game, watching")
                                  : QStringLiteral("new game, playing ") +
                                        (game.humanSide == BlackSide ? "Black" : "White"),
                    game.board);
}

void CReversiDlg::OnMove(int x, int y)
{
    if (!game.MakeMove(x, y)) {
        if (options.sound && soundAvailable)
            PlaySound(*noGoSound);
    } else {
        const bool wasOver = gameOver;
        const int mover = game.board.At(x, y) == BlackDisc ? BlackSide : WhiteSide;
        DropHint();
        FollowTheTurn();
        lastPlayed = Move{x, y};
        // Every move adds a disc to the four of the start.
        LogGameMove(game.blackCount + game.whiteCount - 4, mover, SideName(mover), Move{x, y},
                    game.board);
        if (!computerVsComputer)
            boardView->ShowPossibleMoves(nullptr, false);
        if (options.markLast)
            boardView->MarkLastMove(x, y, game.board.At(x, y), false);
        boardView->AnimateMove(game.changedCells, x, y, !options.markLast);
        UpdatePossibleMoves(true);

        PushDisplays();
        const bool computerToMove = game.board.sideToMove != game.humanSide;
        EnableGameItem(ID_GAME_LOAD, !computerToMove && !computerVsComputer);
        EnableGameItem(ID_GAME_SAVE, !computerToMove && !computerVsComputer);

        // The thinking time goes to the side that moved, also before a pass.
        const int64_t now = Now();
        int64_t& total = mover == BlackSide ? blackTotal : whiteTotal;
        int64_t& display = mover == BlackSide ? blackDisplay : whiteDisplay;
        total += std::max<int64_t>(now - turnStart, 0);
        display = total;
        (mover == BlackSide ? blackClockText : whiteClockText) = FormatClockText(display);
        RefreshClockTexts();
        turnStart = now;

        if ((game.board.sideToMove == yourColour || twoPlayersGame) && !computerVsComputer &&
            options.showMoves) {
            BoardCursor& cursor = boardView->Cursor();
            const Move from = cursor.Get();
            const Move next = game.NextMoveForKey(ArrowLeft, from.x, from.y);
            cursor.Set(next.x, next.y, false);
            boardView->RefreshCursor();
        }

        ShowTurnText();
        switch (game.status) {
        case Playing:
        // After a pass the side to move is the one that could move.
        case WhitePassed:
        case BlackPassed:
            if (ComputerToMove() || computerVsComputer)
                game.RequestComputerMove();
            break;
        // The game is over before the recording is offered: the clocks and
        // the turn indicators stop while the player fills in the dialog.
        case Draw:
            ShowGameOver();
            OfferRecording();
            HandleGameResult(BlackSide, true);
            break;
        case BlackWins:
        case WhiteWins:
            ShowGameOver();
            OfferRecording();
            HandleGameResult(game.status == BlackWins ? BlackSide : WhiteSide, false);
            break;
        }

        AnnounceMove(mover, x, y);
        if (!gameOver)
            PlayTurnIndicator(game.board.sideToMove);
        if (gameOver && !wasOver) {
            RepaintWindow();
            return;
        }
    }
    if (!computerVsComputer && !boardView->Cursor().IsIdle())
        boardView->RefreshCursor();
}

void CReversiDlg::OfferRecording()
{
    SaveRecordedGame(game, this);
    RefreshRecordCheck();
}

void CReversiDlg::HandleGameResult(int winnerSide, bool isDraw)
{
    // One of the two people won: theirs is the win sound, nobody's the record.
    if (twoPlayersGame) {
        if (!isDraw && options.sound && soundAvailable)
            PlaySound(*winSound);
        return;
    }
    if (computerVsComputer || statsExcluded)
        return;
    const int level = game.searchDepth;
    // A spectator only watched: the host's result is not its own to count.
    const bool counted = !IsSpectator();
    if (isDraw) {
        if (counted)
            playerData.RecordGameResult(GameResult::Drawn, level);
        return;
    }
    if (winnerSide == game.humanSide) {
        if (options.sound && soundAvailable)
            PlaySound(*winSound);
        if (counted)
            playerData.RecordGameResult(GameResult::Won, level);
        if (!multiplayerActive && levelOfferPending && level < 9) {
            levelOfferPending = false;
            const int answer = ShowMessageBox(WindowText(138, level).toStdString(),
                                              LoadLocalString(139), MB_YESNO | MB_ICONQUESTION);
            if (answer == IDYES) {
                SetSkillLevel(level + 1, false);
                StartNewGame();
            }
        }
        return;
    }
    if (options.sound && soundAvailable)
        PlaySound(*loseSound);
    if (counted)
        playerData.RecordGameResult(GameResult::Lost, level);
}

// The request to record the next game is taken up when that game starts, so
// one made during a game is kept for the next.
void CReversiDlg::ShowGameOver()
{
    gameOver = true;
    LogGameOver(game.blackCount, game.whiteCount);
    statusBar->SetText(0, WindowText(131));
    StopTurnIndicators();
    EnableGameItem(ID_GAME_LOAD, true);
    EnableGameItem(ID_GAME_SAVE, false);
    if (computerVsComputer)
        ToggleComputerVsComputer();
}

void CReversiDlg::ToggleComputerVsComputer()
{
    StopReplay();
    statsExcluded = true;
    if (computerVsComputer) {
        computerVsComputer = false;
        game.randomTieBreak = false;
        currentMenu->Check(ID_GAME_DEMO, false);
    } else {
        computerVsComputer = true;
        game.randomTieBreak = true;
        currentMenu->Check(ID_GAME_DEMO, true);
        StartNewGame();
    }
}

// A move of the player at this copy, by click, key or console; in a
// multiplayer game it goes to the others first.
void CReversiDlg::PlayLocalMove(int x, int y)
{
    if (multiplayerActive)
        SendMove(x, y);
    if (!IsSpectator())
        OnMove(x, y);
}

void CReversiDlg::OnBoardClick(QPoint point)
{
    const QPoint inView = point - boardView->pos();
    if (replayActive) {
        StopReplay();
        return;
    }
    int x = 0, y = 0;
    if (boardView->HitTest(inView.x(), inView.y(), x, y))
        OnSquareChosen(x, y);
}

void CReversiDlg::OnSquareChosen(int x, int y)
{
    if (replayActive) {
        StopReplay();
        return;
    }
    if (gameOver || game.board.sideToMove != game.humanSide || computerVsComputer)
        return;
    PlayLocalMove(x, y);
}

bool CReversiDlg::OnKeyDown(int key, bool keypad)
{
    const bool playKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space ||
                         (keypad && (key == Qt::Key_0 || key == Qt::Key_Insert));
    if (playKey) {
        if (replayActive) {
            StopReplay();
        } else if (!gameOver && game.board.sideToMove == game.humanSide && !computerVsComputer) {
            const Move square = boardView->Cursor().Get();
            PlayLocalMove(square.x, square.y);
        }
        return true;
    }

    int arrow = 0;
    switch (key) {
    case Qt::Key_Left:
        arrow = ArrowLeft;
        break;
    case Qt::Key_Up:
        arrow = ArrowUp;
        break;
    case Qt::Key_Right:
        arrow = ArrowRight;
        break;
    case Qt::Key_Down:
        arrow = ArrowDown;
        break;
    default:
        return false;
    }
    // Every key the board takes stops a replay and does nothing else.
    if (replayActive) {
        StopReplay();
        return true;
    }
    if (gameOver)
        return false;
    BoardCursor& cursor = boardView->Cursor();
    if (options.showMoves) {
        const Move from = cursor.Get();
        const Move next = game.NextMoveForKey(arrow, from.x, from.y);
        cursor.Set(next.x, next.y, true);
    } else if (arrow == ArrowLeft)
        cursor.MoveLeft();
    else if (arrow == ArrowUp)
        cursor.MoveUp();
    else if (arrow == ArrowRight)
        cursor.MoveRight();
    else
        cursor.MoveDown();
    boardView->RefreshCursor();
    return true;
}

void CReversiDlg::OnTimer(int timerId)
{
    switch (timerId) {
    case TIMER_COMPUTER_MOVE:
        // Taken once: a move that no longer fits the board is not retried.
        if (game.computerMoveReady.exchange(false, std::memory_order_acquire))
            OnMove(game.computerMove.x, game.computerMove.y);
        TakeHint();
        break;
    case TIMER_CLOCK:
        if (!gameOver) {
            if (game.board.sideToMove == BlackSide)
                blackClockText = FormatClockText(++blackDisplay);
            else
                whiteClockText = FormatClockText(++whiteDisplay);
            RefreshClockTexts();
        }
        break;
    case TIMER_REPLAY:
        StepReplay();
        break;
    default:
        break;
    }
}

void CReversiDlg::LoadGame()
{
    // F10 is a key like any other for a replay: it ends it, loaded or not.
    StopReplay();
    const int remembered = game.searchDepth;
    if (!::LoadGame(game, CurrentPlayerName)) {
        // Nothing was loaded: the game goes on as it was, still counted or
        // not, and the search the load stopped is asked for again.
        if (!gameOver && (ComputerToMove() || computerVsComputer) && game.moveCount > 0 &&
            !game.computerMoveReady.load(std::memory_order_acquire))
            game.RequestComputerMove();
        return;
    }
    // The player's own game is back: the computer stops playing itself.
    if (computerVsComputer)
        ToggleComputerVsComputer();
    statsExcluded = false;
    EnableGameItem(ID_GAME_SAVE, true);
    DropHint();
    lastPlayed = Move{-1, -1};
    const int loadedLevel = game.searchDepth;
    game.searchDepth = remembered;

    // Between two people the game goes on as such; the clock saved as the
    // player's is the one of the side that was to move.
    twoPlayersGame = opponent.person && !multiplayerActive && !computerVsComputer;
    if (twoPlayersGame) {
        statsExcluded = true;
        FollowTheTurn();
    }
    const int humanColour = twoPlayersGame ? game.board.sideToMove : yourColour;
    const int64_t human = ParseClockText(game.humanClockText);
    const int64_t other = ParseClockText(game.opponentClockText);
    blackTotal = blackDisplay = humanColour == BlackSide ? human : other;
    whiteTotal = whiteDisplay = humanColour == BlackSide ? other : human;
    blackClockText = FormatClockText(blackDisplay);
    whiteClockText = FormatClockText(whiteDisplay);

    gameOver = false;
    statusBar->SetText(0, WindowText(129));
    SetSkillLevel(loadedLevel, false);
    PushDisplays();
    boardView->ResetLastMove();
    RepaintWindow();
    UpdatePlayerNames();
    statusBar->SetColourIcon(yourColour);
    PlayTurnIndicator(game.board.sideToMove);
    ShowTurnText();
    if (game.board.sideToMove != game.humanSide && game.moveCount > 0)
        game.RequestComputerMove();
    turnStart = Now();
    RefreshRecordCheck();
    LogGamePosition(QStringLiteral("game loaded"), game.board);
}

void CReversiDlg::SaveGame()
{
    if (gameOver) {
        QApplication::beep();
        return;
    }
    const int side = game.board.sideToMove;
    const int64_t running = (side == BlackSide ? blackTotal : whiteTotal) + (Now() - turnStart);
    const int64_t other = side == BlackSide ? whiteTotal : blackTotal;
    const std::string humanText = FormatClockText(running);
    const std::string otherText = FormatClockText(other);
    std::snprintf(game.humanClockText, sizeof game.humanClockText, "%s", humanText.c_str());
    std::snprintf(game.opponentClockText, sizeof game.opponentClockText, "%s", otherText.c_str());
    ::SaveGame(game, CurrentPlayerName);
    PushDisplays();
    RepaintWindow();
}

void CReversiDlg::UpdatePlayerNames()
{
    PlayerNameSources sources;
    sources.computerVsComputer = computerVsComputer;
    sources.multiplayerActive = multiplayerActive;
    // A colour chosen during a network game counts from the next one.
    sources.yourColour = multiplayerActive ? game.humanSide : yourColour;
    sources.localPlayerName = NetLocalName();
    sources.opponentName = NetOpponentName();
    sources.nickname = playerData.nickname;
    sources.profileName = playerData.name;
    sources.secondPerson = twoPlayersGame;
    sources.secondName = SecondPlayerName();
    const PlayerNameLabels labels = PlayerNames(sources);
    whiteName->SetText(QString::fromStdString(labels.left));
    blackName->SetText(QString::fromStdString(labels.right));
    RefreshAccessibleTexts();
}
