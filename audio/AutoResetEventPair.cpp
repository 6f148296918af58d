/*
 * Two flags under one mutex and condition variable: each Set raises its flag and wakes the waiter,
 * and Wait takes at most one flag.
 */
#include "audio/AutoResetEventPair.h"

void CAutoResetEventPair::SetFirst()
{
    {
        std::lock_guard guard(lock);
        first = true;
    }
    changed.notify_all();
}

void CAutoResetEventPair::SetSecond()
{
    {
        std::lock_guard guard(lock);
        second = true;
    }
    changed.notify_all();
}

CAutoResetEventPair::Signalled CAutoResetEventPair::Wait(std::chrono::milliseconds timeout)
{
    std::unique_lock guard(lock);
    // Returns after the timeout even without a signal, which gives None.
    changed.wait_for(guard, timeout, [this] { return first || second; });
    if (second) {
        second = false;
        return Signalled::Second;
    }
    if (first) {
        first = false;
        return Signalled::First;
    }
    return Signalled::None;
}
