/*
 * Checks the pair of auto-reset events: repeated sets are not counted, each wait consumes one
 * signal or times out with None, and Second is reported before First when both are set.
 */
#include "audio/AutoResetEventPair.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;
using Signalled = CAutoResetEventPair::Signalled;

TEST(AutoResetEventPair, EachSetWakesOneWaitAndQuitWinsOverNotification)
{
    CAutoResetEventPair events;
    EXPECT_EQ(events.Wait(1ms), Signalled::None);
    events.SetFirst();
    events.SetFirst(); // a second set before the wait is the same single signal
    EXPECT_EQ(events.Wait(1ms), Signalled::First);
    EXPECT_EQ(events.Wait(1ms), Signalled::None);
    events.SetFirst();
    events.SetSecond();
    EXPECT_EQ(events.Wait(1ms), Signalled::Second);
    EXPECT_EQ(events.Wait(1ms), Signalled::First);
}

TEST(AutoResetEventPair, ASetFromAnotherThreadWakesTheWaiter)
{
    CAutoResetEventPair events;
    // The set may land before or after the wait begins; either way the wait must return Second.
    std::thread setter([&] { events.SetSecond(); });
    EXPECT_EQ(events.Wait(10s), Signalled::Second);
    setter.join();
}
