#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

// An event that lets exactly one wait through per signal and then resets
// itself; a signal given while nobody waits is kept for the next wait. Two
// events can be waited on together, the way the computer-move worker waits
// for "think" or "quit".
class CAutoResetEvent
{
public:
    static constexpr int TimedOut = -1;

    CAutoResetEvent() = default;
    CAutoResetEvent(const CAutoResetEvent&) = delete;
    CAutoResetEvent& operator=(const CAutoResetEvent&) = delete;

    void Set();

    // Waits until `first` (index 0) or `second` (index 1) is signalled, takes
    // that signal and returns the index. When both are signalled the first
    // wins; the other keeps its signal.
    static int WaitForAny(CAutoResetEvent& first, CAutoResetEvent& second);
    // The same with a time limit: TimedOut when neither was signalled in time.
    // A zero timeout only takes a signal that is already there.
    static int WaitForAny(CAutoResetEvent& first, CAutoResetEvent& second,
                          std::chrono::milliseconds timeout);

private:
    // One per waiting thread, registered with both events so that a Set on
    // either of them wakes it.
    struct Waiter
    {
        std::mutex mutex;
        std::condition_variable wake;
        bool woken = false;
    };

    static int Wait(CAutoResetEvent& first, CAutoResetEvent& second,
                    std::optional<std::chrono::steady_clock::time_point> deadline);
    bool TryTake();
    void AddWaiter(Waiter* waiter);
    void RemoveWaiter(Waiter* waiter);

    std::mutex mutex;
    bool signalled = false;
    std::vector<Waiter*> waiters;
};
