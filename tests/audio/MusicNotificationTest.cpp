/*
 * Drives CDirectMusicPlayer through play, loop, stop, pause and shutdown, and checks which
 * notification hooks fire and in what order. RecordingPlayer overrides the hooks so that each one
 * appends its name to a mutex-guarded list and wakes waiters on a condition variable. The test
 * thread can therefore block in WaitForHook until the player's own thread has reported an event.
 * Segments and Beats split that one list into segment hooks and beat notices for comparison. Each
 * test gets a temporary home and a message box recorder.
 */
#include "AudioTestFiles.h"
#include "audio/DirectMusicPlayer.h"
#include "settings/Paths.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Records the hooks the notification thread calls, in order.
class RecordingPlayer : public CDirectMusicPlayer
{
public:
    // Shutdown runs here, while lock, changed and hooks still exist, so the notification thread
    // cannot call a hook that touches them after they are destroyed; by the time the base
    // destructor runs, these members would already be gone.
    ~RecordingPlayer() override { Shutdown(); }

    void OnSegmentStart() override { Record("SegmentStart"); }
    void OnMusicStopped() override { Record("MusicStopped"); }
    void OnMusicStarted() override { Record("MusicStarted"); }
    void OnSegmentLoop() override { Record("SegmentLoop"); }
    void OnSegmentEnd() override { Record("SegmentEnd"); }
    void OnNotificationValue(std::uint32_t value) override
    {
        // Beat notices are named Beat plus the value, for example Beat0 to Beat3 across a 4/4
        // measure.
        Record("Beat" + std::to_string(value));
    }
    void OnOtherNotification() override { Record("Other"); }
    void OnSegmentAlmostEnd() override { Record("SegmentAlmostEnd"); }
    void OnSegmentAbort() override { Record("SegmentAbort"); }

    // Waits until a hook has been called `count` times.
    bool WaitForHook(const std::string& name, int count = 1)
    {
        // Gives up after ten seconds and returns false, which the tests turn into a failed
        // assertion instead of a hang.
        std::unique_lock guard(lock);
        return changed.wait_for(
            guard, 10s, [&] { return std::count(hooks.begin(), hooks.end(), name) >= count; });
    }

    // The hooks called so far, without the beat notices.
    std::vector<std::string> Segments()
    {
        std::lock_guard guard(lock);
        std::vector<std::string> out;
        std::copy_if(hooks.begin(), hooks.end(), std::back_inserter(out),
                     [](const std::string& h) { return h.rfind("Beat", 0) != 0; });
        return out;
    }

    std::vector<std::string> Beats()
    {
        std::lock_guard guard(lock);
        std::vector<std::string> out;
        std::copy_if(hooks.begin(), hooks.end(), std::back_inserter(out),
                     [](const std::string& h) { return h.rfind("Beat", 0) == 0; });
        return out;
    }

    // Thread id of the most recent hook call; it is compared with the test thread to show that
    // hooks arrive on another thread.
    std::thread::id hookThread;

private:
    void Record(std::string name)
    {
        {
            std::lock_guard guard(lock);
            hooks.push_back(std::move(name));
            hookThread = std::this_thread::get_id();
        }
        // Notifies after the lock is released, so a woken waiter can take the lock at once.
        changed.notify_all();
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> hooks;
};

class MusicNotificationTest : public testing::Test
{
protected:
    TempHome home;
    MessageBoxRecorder boxes;
};

} // namespace

TEST_F(MusicNotificationTest, ARepeatedSegmentStartsLoopsEndsAndStops)
{
    // Four beats at 240 bpm: one second, played twice.
    const auto path = TempFolder() / "short.mid";
    // At 240 bpm a beat lasts 0.25 s, so four beats make one second. Play(1) gives a single
    // SegmentLoop, and each beat number is expected twice.
    WriteBytes(path, ShortTune(4, 240));
    RecordingPlayer player;
    ASSERT_TRUE(player.LoadAndPrepare(path));
    ASSERT_TRUE(player.Play(1));
    // MusicStopped is the last hook expected, so once it arrives the whole sequence has been
    // recorded.
    ASSERT_TRUE(player.WaitForHook("MusicStopped"));
    EXPECT_EQ(player.Segments(),
              (std::vector<std::string>{"SegmentStart", "MusicStarted", "SegmentLoop",
                                        "SegmentAlmostEnd", "SegmentEnd", "MusicStopped"}));
    // Beat notices count the beats of the 4/4 measure, twice over.
    const auto beats = player.Beats();
    EXPECT_EQ(std::count(beats.begin(), beats.end(), "Beat0"), 2);
    EXPECT_EQ(std::count(beats.begin(), beats.end(), "Beat3"), 2);
    EXPECT_NE(player.hookThread, std::this_thread::get_id());
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(MusicNotificationTest, StoppingAPlayingSegmentAbortsIt)
{
    RecordingPlayer player;
    ASSERT_TRUE(player.LoadAndPrepare(DataPath("Music/Credits.mid")));
    ASSERT_TRUE(player.Play(60));
    // Waiting for the second beat notice makes sure the segment is really playing before Stop, so
    // the abort path is the one taken.
    ASSERT_TRUE(player.WaitForHook("Beat1"));
    player.Stop();
    ASSERT_TRUE(player.WaitForHook("MusicStopped"));
    EXPECT_EQ(player.Segments(), (std::vector<std::string>{"SegmentStart", "MusicStarted",
                                                           "SegmentAbort", "MusicStopped"}));
}

TEST_F(MusicNotificationTest, PauseStopsTheMusicAndResumingStartsIt)
{
    RecordingPlayer player;
    ASSERT_TRUE(player.LoadAndPrepare(DataPath("Music/Credits.mid")));
    ASSERT_TRUE(player.Play(0));
    // Two Pause calls toggle: the first stops the music and the second starts the segment again,
    // which is why SegmentStart and MusicStarted each appear twice.
    player.Pause();
    player.Pause();
    ASSERT_TRUE(player.WaitForHook("MusicStarted", 2));
    EXPECT_EQ(player.Segments(),
              (std::vector<std::string>{"SegmentStart", "MusicStarted", "MusicStopped",
                                        "SegmentStart", "MusicStarted"}));
}

TEST_F(MusicNotificationTest, ShutdownWhilePlayingEndsTheThreadPromptly)
{
    const auto start = std::chrono::steady_clock::now();
    {
        RecordingPlayer player;
        ASSERT_TRUE(player.LoadAndPrepare(DataPath("Music/Credits.mid")));
        ASSERT_TRUE(player.Play(60));
        // Leaving this scope destroys the player while it is still playing, and the elapsed time
        // covers loading, starting and destruction.
        ASSERT_TRUE(player.WaitForHook("MusicStarted"));
    }
    // The user-interface thread waits at most about a second for the thread.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}
