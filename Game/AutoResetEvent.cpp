/*
 * Implements an event that each Set lets through once. Set raises the flag and wakes every
 * registered Waiter. Wait registers one stack Waiter with both events and then loops: it tries the
 * first event, then the second, and sleeps on the Waiter between tries.
 */
#include "Game/AutoResetEvent.h"

#include <algorithm>

void CAutoResetEvent::Set()
{
    std::lock_guard lock(mutex);
    signalled = true;
    // Waiters unregister under this mutex, so every one listed is still alive.
    for (Waiter* waiter : waiters) {
        {
            std::lock_guard waiterLock(waiter->mutex);
            waiter->woken = true;
        }
        waiter->wake.notify_one();
    }
}

int CAutoResetEvent::WaitForAny(CAutoResetEvent& first, CAutoResetEvent& second)
{
    return Wait(first, second, std::nullopt);
}

int CAutoResetEvent::WaitForAny(CAutoResetEvent& first, CAutoResetEvent& second,
                                std::chrono::milliseconds timeout)
{
    return Wait(first, second, std::chrono::steady_clock::now() + timeout);
}

int CAutoResetEvent::Wait(CAutoResetEvent& first, CAutoResetEvent& second,
                          std::optional<std::chrono::steady_clock::time_point> deadline)
{
    Waiter waiter;
    // Registered before the first look, so a Set between the look and the
    // wait still wakes us.
    first.AddWaiter(&waiter);
    second.AddWaiter(&waiter);
    int result = TimedOut;
    for (;;) {
        if (first.TryTake()) {
            result = 0;
            break;
        }
        if (second.TryTake()) {
            result = 1;
            break;
        }
        std::unique_lock lock(waiter.mutex);
        auto woken = [&waiter] { return waiter.woken; };
        // wait_until returns false only when woken is still false at the deadline, which ends the
        // loop with TimedOut. A past deadline still gets both TryTake calls.
        if (!deadline)
            waiter.wake.wait(lock, woken);
        else if (!waiter.wake.wait_until(lock, *deadline, woken))
            break;
        // Cleared before the next look, so a later Set wakes the thread again; a Set in between is
        // caught by TryTake.
        waiter.woken = false;
    }
    first.RemoveWaiter(&waiter);
    second.RemoveWaiter(&waiter);
    return result;
}

bool CAutoResetEvent::TryTake()
{
    std::lock_guard lock(mutex);
    // One Set can wake several waiters, but only the first here gets true; the rest sleep again.
    const bool taken = signalled;
    signalled = false;
    return taken;
}

void CAutoResetEvent::AddWaiter(Waiter* waiter)
{
    std::lock_guard lock(mutex);
    waiters.push_back(waiter);
}

void CAutoResetEvent::RemoveWaiter(Waiter* waiter)
{
    std::lock_guard lock(mutex);
    auto found = std::find(waiters.begin(), waiters.end(), waiter);
    if (found != waiters.end())
        waiters.erase(found);
}
