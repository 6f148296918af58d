#pragma once

#include "Game/AutoResetEvent.h"
#include "Game/DemoRecord.h"
#include "Game/GameBoard.h"
#include "engine/ReversiEngine.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The keys that step through the legal moves; the numbers are the virtual-key
// codes the game was written with, and the window maps its arrow keys to them.
enum ArrowKey : int32_t
{
    ArrowLeft = 0x25,
    ArrowUp = 0x26,
    ArrowRight = 0x27,
    ArrowDown = 0x28,
};

// What the worker searches with: taken when the move is requested, so that a
// level chosen or the demo switched meanwhile never reaches a running search.
struct ThinkRequest
{
    int32_t depth = 3;
    bool randomTieBreak = false;
    // A hint for the player: handed over through hintMove, never played.
    bool hint = false;
};

// A hint is searched as deep as the strongest level, whatever level is played.
constexpr int32_t HintSearchDepth = 9;

// The game in progress: board, legal moves, counts, state of play, undo
// history, the move record for demo files, and the hand-over area of the
// computer-move worker. One per program, owned by the main window; every
// method runs on the window's thread except the worker's side of a request.
// The fields are public because the saved game stores and restores them as
// they stand.
class CGame
{
public:
    CGame();
    virtual ~CGame();
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    int32_t humanSide = 0;
    int32_t searchDepth = 3;
    GameBoard board;
    GameBoard previousBoard;
    // The new value of every cell the last change altered, 0 elsewhere.
    std::array<int32_t, 64> changedCells{};
    int32_t moveCount = 0;
    std::array<Move, MaxListedMoves> moves{};
    DemoRecord demoRecord;
    Move computerMove{-1, -1};
    // Set by the worker (release) after computerMove; read (acquire) before it.
    std::atomic<bool> computerMoveReady{false};
    bool alternativeStart = false;
    char humanClockText[6] = "00:00";
    char opponentClockText[6] = {};
    int32_t blackCount = 2;
    int32_t whiteCount = 2;
    bool randomTieBreak = false;
    Move hintMove{-1, -1};
    // Set by the worker (release) after hintMove; read (acquire) before it.
    std::atomic<bool> hintReady{false};
    std::unique_ptr<CReversiEngine> engine;
    std::thread workerThread;
    GameStatus status = Playing;
    bool recording = false;

    void NewGame();
    void Reset();
    void StartRecording();
    // Plays a move of the side to move; false, with nothing changed, when it
    // is illegal. Clears computerMoveReady.
    bool MakeMove(int x, int y);
    // Back to the position before the player's last move, with every computer
    // move after it; false when there is nothing to take back.
    bool Undo();
    void SetBoard(const GameBoard& newBoard);
    bool IsLegal(int x, int y) const;
    void UpdateMoveList();
    void UpdateStatus();
    void ComputeChangedCells();
    // Writes the text of `status`; the "%s" of Playing is the controller's to fill.
    GameStatus GetStatusText(std::string& text) const;
    Move NextMoveForKey(int key, int x, int y) const;
    // Withdraws a request the worker has not taken yet and stops a running
    // search before the board is replaced, waiting (at most 4 seconds) until the
    // worker has let go of the board. Returns at once when nothing is asked.
    void CancelThinking();
    void CountDiscs();
    // Wakes the worker to choose a move for the current board at the current
    // searchDepth and randomTieBreak. The caller makes sure the computer is to
    // move and has a legal move.
    void RequestComputerMove();
    // Wakes the worker to find the best move for the side to move, searched at
    // HintSearchDepth and handed over through hintMove and hintReady. The
    // player may move meanwhile: every change of the board withdraws it.
    void RequestHint();
    // Whether a hint is asked for and not yet handed over or withdrawn.
    bool IsHintPending() const;
    // Withdraws a hint request and stops its search; a request for the
    // computer's move is left alone.
    void CancelHint();
    // Whether a requested move is still to come: asked for and not yet handed
    // over, withdrawn or stopped.
    bool IsThinking() const;
    // Whether the worker has taken a request and is choosing its move.
    bool IsSearching() const;
    // The worker's side of a request: TakeThinkRequest when it wakes (nothing
    // when the request was withdrawn meanwhile), FinishThinking once it no
    // longer reads the board.
    std::optional<ThinkRequest> TakeThinkRequest();
    void FinishThinking();
    // Forgets the undo snapshots: a restored game has none of its own, and the
    // snapshots of the game it replaced must not come back through Undo.
    void ClearHistory() { history.clear(); }

private:
    void SettleBoard();
    void Request(const ThinkRequest& request);
    // Stops the running search and waits until the worker has let go of the board.
    void StopSearch(std::unique_lock<std::mutex>& lock);

    // Undo snapshots: the board before each of the player's moves. The side
    // to move comes back with it, which matters when two people take turns.
    std::vector<GameBoard> history;
    CAutoResetEvent thinkEvent;
    CAutoResetEvent quitEvent;
    // The hand-over of requests between the window and the worker.
    mutable std::mutex requestMutex;
    std::condition_variable thinkingFinished;
    std::optional<ThinkRequest> pendingRequest;
    bool searching = false;
    bool searchingHint = false;
};
