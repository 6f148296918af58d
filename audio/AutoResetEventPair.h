#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// Two auto-reset events that one thread waits on together, as the music
// player's notification thread waits for "notification" or "quit".
class CAutoResetEventPair
{
public:
    enum class Signalled
    {
        None,
        First,
        Second
    };

    void SetFirst();
    void SetSecond();
    // Waits until one of the events is set or the time is up, and resets the
    // one it returns. The second wins when both are set.
    Signalled Wait(std::chrono::milliseconds timeout);

private:
    std::mutex lock;
    std::condition_variable changed;
    bool first = false;
    bool second = false;
};
