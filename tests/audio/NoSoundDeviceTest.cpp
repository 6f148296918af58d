// A machine without a sound device: OpenAL is given no output driver at all.
#include "audio/DirectMusicPlayer.h"
#include "audio/DirectSound.h"
#include "audio/ProgramResources.h"
#include "settings/Paths.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

class NoSoundDevice : public testing::Test
{
protected:
    // OpenAL reads its drivers once, at its first use in the process.
    static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "no-such-driver", 1); }

    TempHome home;
    MessageBoxRecorder boxes;
};

} // namespace

TEST_F(NoSoundDevice, EffectsStartSilentWithOneMessage)
{
    // The main window's start-up: initialise the turn-over sound; when that
    // fails nothing else is set up.
    CDirectSound turnOver;
    EXPECT_FALSE(turnOver.Initialize());
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, "CDirectSound: DirectSoundCreate failed.");
    EXPECT_EQ(boxes.Messages()[0].flags & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(turnOver.Play(false), CDirectSound::E_FAIL);
    turnOver.Stop(true);
    EXPECT_FALSE(turnOver.IsPlaying());
    EXPECT_EQ(boxes.Messages().size(), 1u);
}

TEST_F(NoSoundDevice, CreditsMusicHasNoPortAndSaysSo)
{
    CDirectMusicPlayer player;
    EXPECT_TRUE(player.IsInitialized());
    EXPECT_EQ(player.Ports().portCount, 0);
    const auto path =
        player.ExtractResourceToFile(CreditsMusicType, CreditsMusicName, CreditsMusicFile);
    EXPECT_TRUE(player.LoadAndPrepare(path));
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, "Error: Unable to create the requested DirectMusic port.");
    // The credits go on without music; nothing hangs when the player goes.
    player.Play(60);
    player.Stop();
}
