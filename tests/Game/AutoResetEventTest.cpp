/*
 * Checks an auto-reset event: repeated Set calls leave one pending signal, and WaitForAny takes
 * one signal from two events, returning 0 for the first argument, 1 for the second, or TimedOut.
 * Poll uses a zero timeout to see what is pending without blocking. The threaded tests check that
 * a Set on another thread wakes a blocked wait and is taken by it.
 */
#include "Game/AutoResetEvent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

class AutoResetEventTest : public testing::Test
{
protected:
    // Takes a signal that is already there, without waiting.
    int Poll() { return CAutoResetEvent::WaitForAny(think, quit, 0ms); }

    CAutoResetEvent think;
    CAutoResetEvent quit;
};

TEST_F(AutoResetEventTest, StartsUnsignalled)
{
    EXPECT_EQ(Poll(), CAutoResetEvent::TimedOut);
}

TEST_F(AutoResetEventTest, OneSignalLetsOneWaitThrough)
{
    think.Set();
    think.Set(); // signals do not add up
    EXPECT_EQ(Poll(), 0);
    EXPECT_EQ(Poll(), CAutoResetEvent::TimedOut);
}

TEST_F(AutoResetEventTest, WhenBothAreSignalledTheFirstWinsAndTheOtherWaits)
{
    quit.Set();
    think.Set();
    // The order of the arguments decides, not the order of the signals: think is passed first, so
    // it is taken first and quit's signal stays pending.
    EXPECT_EQ(Poll(), 0);
    EXPECT_EQ(Poll(), 1);
    EXPECT_EQ(Poll(), CAutoResetEvent::TimedOut);
}

TEST_F(AutoResetEventTest, ASignalFromAnotherThreadWakesTheWait)
{
    for (int round = 0; round < 100; ++round) {
        CAutoResetEvent& target = round % 2 == 0 ? quit : think;
        std::thread signaller([&target] { target.Set(); });
        // Even rounds signal quit (index 1) and odd rounds signal think (index 0).
        EXPECT_EQ(CAutoResetEvent::WaitForAny(think, quit), round % 2 == 0 ? 1 : 0);
        signaller.join();
        EXPECT_EQ(Poll(), CAutoResetEvent::TimedOut);
    }
}

TEST_F(AutoResetEventTest, EverySignalIsTakenExactlyOnce)
{
    // A ping-pong between two threads: each signal must wake exactly one wait.
    CAutoResetEvent reply;
    CAutoResetEvent unused;
    constexpr int Rounds = 1000;
    std::thread partner([&] {
        for (int i = 0; i < Rounds; ++i) {
            EXPECT_EQ(CAutoResetEvent::WaitForAny(think, quit), 0);
            reply.Set();
        }
    });
    for (int i = 0; i < Rounds; ++i) {
        think.Set();
        // The partner sets reply only after taking think, so each round waits on the one before it
        // and no signal can be lost or taken twice.
        ASSERT_EQ(CAutoResetEvent::WaitForAny(unused, reply), 1);
    }
    partner.join();
    EXPECT_EQ(Poll(), CAutoResetEvent::TimedOut);
}

} // namespace
