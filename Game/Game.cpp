#include "Game/Game.h"

#include "Game/ComputerWorker.h"
#include "Game/GameAssert.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

void SetClockText(char (&text)[6], const char* value)
{
    std::memcpy(text, value, sizeof text);
}

} // namespace

CGame::CGame() : engine(std::make_unique<CReversiEngine>())
{
    Reset();
    CountDiscs();
    UpdateMoveList();
    // Started last: the worker only ever acts on a signal of thinkEvent.
    workerThread =
        std::thread(RunComputerWorker, std::ref(*this), std::ref(thinkEvent), std::ref(quitEvent));
}

CGame::~CGame()
{
    // A request not yet taken is dropped and a running search is stopped, so
    // the worker is idle when it is told to quit.
    CancelThinking();
    quitEvent.Set();
    if (workerThread.joinable())
        workerThread.join();
    engine.reset();
}

void CGame::NewGame()
{
    CancelThinking();
    SetClockText(humanClockText, "00:00");
    computerMoveReady.store(false, std::memory_order_release);
    hintReady.store(false, std::memory_order_release);
    humanSide = BlackSide;
    status = Playing;
    Reset();
    CountDiscs();
    UpdateMoveList();
    previousBoard = board;
}

void CGame::Reset()
{
    board = StartPosition(alternativeStart);
    blackCount = 2;
    whiteCount = 2;
    demoRecord = DemoRecord{};
    recording = false;
    history.clear();
}

void CGame::StartRecording()
{
    NewGame();
    recording = true;
}

bool CGame::MakeMove(int x, int y)
{
    if (!IsLegal(x, y))
        return false;
    // The worker may be reading the board for a hint.
    CancelHint();
    computerMoveReady.store(false, std::memory_order_release);
    // Both counts are 2 only before the first move of a game.
    if (recording && blackCount == 2 && whiteCount == 2)
        demoRecord.firstSide = board.sideToMove;
    // Only the player's moves leave a snapshot, so one undo also takes back
    // every computer move that followed.
    if (board.sideToMove == humanSide)
        history.push_back(board);
    ApplyMove(board, x, y);
    SettleBoard();
    if (recording) {
        // A game has at most 60 moves; a record that is already full (a
        // position adopted mid-recording) is never written past its end.
        GameAssert(demoRecord.moveCount >= 0 && demoRecord.moveCount < DemoRecordMoves);
        if (demoRecord.moveCount >= 0 && demoRecord.moveCount < DemoRecordMoves) {
            demoRecord.moves[demoRecord.moveCount] = Move{x, y};
            ++demoRecord.moveCount;
        }
        demoRecord.playbackIndex = 0;
    }
    return true;
}

bool CGame::Undo()
{
    if (history.empty())
        return false;
    CancelHint();
    // Against the computer the side to move is the player's before and after:
    // undo is offered on the player's turn only, and every snapshot was taken
    // on it. Between two people it goes back to whoever made the move.
    board = history.back();
    history.pop_back();
    SettleBoard();
    computerMove = Move{-1, -1};
    // Moves taken back leave the record too, or the recorded game could not
    // be replayed. Every move adds one disc to the four of the start.
    if (recording) {
        const int played = std::max(blackCount + whiteCount - 4, 0);
        while (demoRecord.moveCount > played && demoRecord.moveCount <= DemoRecordMoves)
            demoRecord.moves[static_cast<size_t>(--demoRecord.moveCount)] = Move{};
    }
    return true;
}

// After every change of the board: counts, moves, passes, and what changed.
void CGame::SettleBoard()
{
    CountDiscs();
    UpdateMoveList();
    UpdateStatus();
    ComputeChangedCells();
    previousBoard = board;
    // A hint belongs to the position it was found for.
    hintReady.store(false, std::memory_order_release);
}

void CGame::SetBoard(const GameBoard& newBoard)
{
    CancelHint();
    board = newBoard;
    SettleBoard();
    computerMove = Move{-1, -1};
}

bool CGame::IsLegal(int x, int y) const
{
    GameAssert(IsValidBoard(board));
    return IsLegalMove(board.cells, board.sideToMove, x, y);
}

void CGame::UpdateMoveList()
{
    GameAssert(IsValidBoard(board));
    // Only the listed entries change: the rest keep what they held, as the
    // saved game stores the whole list.
    const MoveList list = ListMovesReadingOrder(board);
    std::copy_n(list.moves.begin(), list.count, moves.begin());
    moveCount = list.count;
}

void CGame::UpdateStatus()
{
    status = Playing;
    if (moveCount > 0)
        return;
    board.sideToMove = board.sideToMove == BlackSide ? WhiteSide : BlackSide;
    UpdateMoveList();
    if (moveCount > 0) {
        status = board.sideToMove == BlackSide ? WhitePassed : BlackPassed;
        return;
    }
    // Neither side can move; the side to move stays switched.
    if (blackCount == whiteCount)
        status = Draw;
    else if (blackCount > whiteCount)
        status = BlackWins;
    else
        status = WhiteWins;
}

void CGame::ComputeChangedCells()
{
    for (size_t i = 0; i < changedCells.size(); ++i)
        changedCells[i] = board.cells[i] != previousBoard.cells[i] ? board.cells[i] : 0;
}

GameStatus CGame::GetStatusText(std::string& text) const
{
    switch (status) {
    case Playing:
        text = "Waiting for %s to move...";
        break;
    case Draw:
        text = "It's a draw.";
        break;
    case BlackWins:
        text = "Black wins.";
        break;
    case WhiteWins:
        text = "White wins.";
        break;
    case WhitePassed:
    case BlackPassed:
        text = "No move possible.";
        break;
    default:
        text.clear();
        break;
    }
    return status;
}

Move CGame::NextMoveForKey(int key, int x, int y) const
{
    const bool forward = key == ArrowRight || key == ArrowDown;
    const bool backward = key == ArrowLeft || key == ArrowUp;
    // The count may come from a stored game; the list never holds more.
    const int count = std::min<int>(moveCount, MaxListedMoves);
    if (count <= 0 || (!forward && !backward))
        return Move{0, 0};
    int i = 0;
    while (i < count && !(moves[i].x == x && moves[i].y == y))
        ++i;
    if (forward) {
        if (++i >= count)
            i = 0;
    } else {
        if (--i < 0)
            i = count - 1;
    }
    return moves[i];
}

void CGame::CancelThinking()
{
    std::unique_lock lock(requestMutex);
    pendingRequest.reset();
    // Nothing asked, nothing to wait for: a move already handed over is the
    // caller's to discard.
    if (searching)
        StopSearch(lock);
}

void CGame::StopSearch(std::unique_lock<std::mutex>& lock)
{
    engine->stopRequested.store(true, std::memory_order_release);
    // The search looks at the flag at every node; the bound only keeps the
    // window alive should the worker never answer.
    thinkingFinished.wait_for(lock, std::chrono::seconds(4), [this] { return !searching; });
}

void CGame::CancelHint()
{
    {
        std::unique_lock lock(requestMutex);
        if (pendingRequest && pendingRequest->hint)
            pendingRequest.reset();
        if (searching && searchingHint)
            StopSearch(lock);
    }
    hintReady.store(false, std::memory_order_release);
}

bool CGame::IsHintPending() const
{
    std::lock_guard lock(requestMutex);
    return (pendingRequest && pendingRequest->hint) || (searching && searchingHint);
}

void CGame::CountDiscs()
{
    GameAssert(IsValidBoard(board));
    const DiscCounts counts = ::CountDiscs(board);
    blackCount = counts.black;
    whiteCount = counts.white;
}

void CGame::RequestComputerMove()
{
    Request(ThinkRequest{searchDepth, randomTieBreak, false});
}

void CGame::RequestHint()
{
    hintReady.store(false, std::memory_order_release);
    Request(ThinkRequest{HintSearchDepth, false, true});
}

void CGame::Request(const ThinkRequest& request)
{
    {
        std::lock_guard lock(requestMutex);
        pendingRequest = request;
    }
    thinkEvent.Set();
}

bool CGame::IsThinking() const
{
    std::lock_guard lock(requestMutex);
    return pendingRequest.has_value() || searching;
}

bool CGame::IsSearching() const
{
    std::lock_guard lock(requestMutex);
    return searching;
}

std::optional<ThinkRequest> CGame::TakeThinkRequest()
{
    std::lock_guard lock(requestMutex);
    std::optional<ThinkRequest> request;
    request.swap(pendingRequest);
    searching = request.has_value();
    searchingHint = searching && request->hint;
    return request;
}

void CGame::FinishThinking()
{
    {
        std::lock_guard lock(requestMutex);
        searching = false;
        // A stop is meant for the search that just ended, never for the next.
        engine->stopRequested.store(false, std::memory_order_release);
    }
    thinkingFinished.notify_all();
}
