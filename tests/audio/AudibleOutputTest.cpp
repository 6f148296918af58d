// Proves that the sounds reach the output: OpenAL Soft's wave-file writer
// stands in for the sound card and the test reads back what it wrote.
#include "audio/DirectMusicPlayer.h"
#include "audio/DirectSound.h"
#include "audio/ProgramResources.h"
#include "audio/WaveFile.h"
#include "settings/Paths.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempHome.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

struct Loudness
{
    double peak = 0; // of full scale
    double rms = 0;
};

// Reads what the writer wrote: 16-bit integer or 32-bit float samples, in a
// plain or an extensible format record.
Loudness Measure(const fs::path& path)
{
    WaveFile wave;
    if (!wave.Open(path))
        return {};
    const WaveFormat& format = *wave.Format();
    std::uint16_t kind = format.formatTag;
    if (kind == 0xFFFE && format.extra.size() >= 8) // the sub-format's first two bytes
        kind = static_cast<std::uint16_t>(format.extra[6] | format.extra[7] << 8);
    std::vector<std::uint8_t> data(wave.DataSize());
    std::uint32_t got = 0;
    wave.Read(static_cast<std::uint32_t>(data.size()), data.data(), got);
    Loudness loudness;
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i + format.bitsPerSample / 8 <= got; i += format.bitsPerSample / 8) {
        double value = 0;
        if (kind == 1 && format.bitsPerSample == 16) {
            value = static_cast<std::int16_t>(data[i] | data[i + 1] << 8) / 32768.0;
        } else if (kind == 3 && format.bitsPerSample == 32) {
            float f = 0;
            std::memcpy(&f, &data[i], 4);
            value = f;
        } else {
            return {};
        }
        loudness.peak = std::max(loudness.peak, std::abs(value));
        sum += value * value;
        ++count;
    }
    loudness.rms = count ? std::sqrt(sum / static_cast<double>(count)) : 0;
    return loudness;
}

class AudibleOutput : public testing::Test
{
protected:
    // OpenAL reads its configuration once, at its first use in the process,
    // so every test of this binary writes to the same file in turn.
    static void SetUpTestSuite()
    {
        folder = fs::temp_directory_path() / ("discora-wave-" + std::to_string(getpid()));
        fs::create_directories(folder);
        std::ofstream config(folder / "alsoft.conf");
        config << "[general]\nfrequency = 44100\nchannels = stereo\n"
               << "[wave]\nfile = " << (folder / "out.wav").string() << "\n";
        config.close();
        setenv("ALSOFT_CONF", (folder / "alsoft.conf").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    static fs::path Output() { return folder / "out.wav"; }

    static fs::path folder;
    TempHome home;
    MessageBoxRecorder boxes;
};

fs::path AudibleOutput::folder;

} // namespace

TEST_F(AudibleOutput, TheTurnOverSoundIsHeard)
{
    {
        CDirectSound sound;
        ASSERT_TRUE(sound.Initialize());
        sound.LoadAndFill(DataPath("SFX\\TurnOver.wav"));
        ASSERT_EQ(sound.Play(false), CDirectSound::S_OK);
        ASSERT_TRUE(WaitFor([&] { return !sound.IsPlaying(); }));
        // The writer mixes in real time; let the last of the click be written.
        std::this_thread::sleep_for(100ms);
    } // closing the device completes the file
    const Loudness loudness = Measure(Output());
    EXPECT_GT(loudness.peak, 0.1);
    EXPECT_GT(loudness.rms, 0.002);
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(AudibleOutput, SilenceIsSilent)
{
    // The same path without playing anything: the measure itself must see silence.
    {
        CDirectSound sound;
        ASSERT_TRUE(sound.Initialize());
        sound.LoadAndFill(DataPath("SFX\\TurnOver.wav"));
        std::this_thread::sleep_for(200ms);
    }
    EXPECT_TRUE(fs::exists(Output()));
    EXPECT_LT(Measure(Output()).peak, 1e-4);
}

TEST_F(AudibleOutput, TheCreditsTuneIsHeard)
{
    {
        CDirectMusicPlayer player;
        const auto path =
            player.ExtractResourceToFile(CreditsMusicType, CreditsMusicName, CreditsMusicFile);
        ASSERT_TRUE(player.LoadAndPrepare(path));
        ASSERT_TRUE(player.Play(60));
        ASSERT_TRUE(WaitFor([&] { return player.TimeText() == "00:02"; }));
        player.Stop();
    }
    const Loudness loudness = Measure(Output());
    EXPECT_GT(loudness.peak, 0.05);
    EXPECT_GT(loudness.rms, 0.005);
    EXPECT_TRUE(boxes.Messages().empty());
}
