#pragma once

#include <chrono>
#include <thread>

// Polls until the condition holds or the deadline passes: threads are waited
// for by what they do, never by a fixed sleep.
template <typename Condition>
bool WaitFor(Condition condition,
             std::chrono::milliseconds deadline = std::chrono::milliseconds(5000))
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
