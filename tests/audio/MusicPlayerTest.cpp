/*
 * Exercises CDirectMusicPlayer and its exception type against a real output. The tests cover error
 * texts by code, port listing and lookup, loading by file name and by content, the play, pause and
 * stop states, the limits on master tempo and volume, port selection and SoundFont instruments.
 * Failures are reported through message boxes, so each test runs with a MessageBoxRecorder and
 * checks the exact texts shown, often together with the bool result and State(). MusicPlayerTest
 * adds a temporary home and Write, which puts bytes into the temp folder and returns their path.
 */
#include "AudioTestFiles.h"
#include "audio/DirectMusicPlayer.h"
#include "audio/DirectMusicPlayerException.h"
#include "audio/ProgramResources.h"
#include "settings/Paths.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempHome.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Text shown for error code 7; refused file names and unloadable files both end in this box.
const char* const SegmentNotLoaded = "Error: Segment not loaded.";

class MusicPlayerTest : public testing::Test
{
protected:
    std::filesystem::path Write(const std::string& name, const Bytes& bytes)
    {
        const auto path = TempFolder() / name;
        WriteBytes(path, bytes);
        return path;
    }

    TempHome home;
    MessageBoxRecorder boxes;
};

} // namespace

TEST(DirectMusicPlayerException, MessagesByCode)
{
    // Code 0 returns its text as a format string, with the %s placeholder left in.
    EXPECT_EQ(CDirectMusicPlayerException(0).Message(), "Internal error: %s");
    EXPECT_EQ(CDirectMusicPlayerException(8).Message(), "Error: Connect to DLS falied.");
    EXPECT_EQ(CDirectMusicPlayerException(17).Message(),
              "Error: Invalid pointer detected. The operation was aborted!");
    // Codes with no entry of their own, such as 18 and -3, fall back to one text that embeds the
    // number.
    EXPECT_EQ(CDirectMusicPlayerException(18).Message(),
              "Fatal error: Errorcode 18 was reported. No description is available!");
    EXPECT_EQ(CDirectMusicPlayerException(-3).Message(),
              "Fatal error: Errorcode -3 was reported. No description is available!");
    MessageBoxRecorder boxes;
    // ShowError turns the message into one box; masking with MB_ICONMASK isolates the icon bits
    // from the other flags.
    CDirectMusicPlayerException(7).ShowError();
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, SegmentNotLoaded);
    EXPECT_EQ(boxes.Messages()[0].flags & MB_ICONMASK, MB_ICONERROR);
}

TEST_F(MusicPlayerTest, StartsIdleWithTheOutputDevicesAsPorts)
{
    CDirectMusicPlayer player;
    // A freshly built player is initialised, idle and shows 00:00 before anything is loaded.
    EXPECT_TRUE(player.IsInitialized());
    EXPECT_EQ(player.State(), CDirectMusicPlayer::Idle);
    EXPECT_EQ(player.TimeText(), "00:00");
    const MusicPortList& ports = player.Ports();
    ASSERT_GE(ports.portCount, 1);
    // The name at the default port's index has to round-trip through FindPortByName back to that
    // same index.
    const std::string defaultName =
        MusicPortList::DisplayName(ports.ports[static_cast<std::size_t>(ports.defaultPort)]);
    EXPECT_EQ(defaultName, "No Output"); // OpenAL's null output
    EXPECT_EQ(player.FindPortByName(defaultName), ports.defaultPort);
    // Lookup is by exact display name, so both the legacy-tagged form of a port without the flag
    // and the empty string give -1.
    EXPECT_EQ(player.FindPortByName("No Output - [Legacy]"), -1);
    EXPECT_EQ(player.FindPortByName(""), -1);
    // DisplayName appends the Legacy tag only when the entry's flag is set.
    EXPECT_EQ(MusicPortList::DisplayName({"Synth", true}), "Synth - [Legacy]");
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(MusicPlayerTest, TheCreditsRunTheirMusicAndLeaveNoFileBehind)
{
    std::filesystem::path path;
    {
        CDirectMusicPlayer player;
        // Extraction writes the embedded credits tune into the temp folder, and its bytes must
        // match the data file.
        path = player.ExtractResourceToFile(CreditsMusicType, CreditsMusicName, CreditsMusicFile);
        EXPECT_EQ(path, TempFolder() / "Credits.mid");
        EXPECT_EQ(ReadBytes(path), ReadBytes(DataPath("Music/Credits.mid")));
        EXPECT_TRUE(player.LoadAndPrepare(path));
        EXPECT_EQ(player.State(), CDirectMusicPlayer::Loaded);
        // 128 quarters at 128 bpm last 128 / 128 × 60 = 60 seconds; the length is counted in the
        // player's own ticks per quarter.
        EXPECT_DOUBLE_EQ(player.SegmentTempo(), 128.0);
        EXPECT_EQ(player.SegmentLength(), 128 * CDirectMusicPlayer::MusicTicksPerQuarter);
        EXPECT_DOUBLE_EQ(player.SegmentSeconds(), 60.0);
        EXPECT_TRUE(player.Play(60));
        EXPECT_EQ(player.State(), CDirectMusicPlayer::Playing);
        // WaitFor polls until the clock text shows one second of play.
        EXPECT_TRUE(WaitFor([&] { return player.TimeText() == "00:01"; }));
        player.Stop();
        EXPECT_EQ(player.State(), CDirectMusicPlayer::Stopped);
        // Stop resets the clock text as well as the state.
        EXPECT_EQ(player.TimeText(), "00:00");
    }
    // The file that ExtractResourceToFile wrote is gone once the player has been destroyed.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(MusicPlayerTest, PlayPauseResumeStopAndPlayAgain)
{
    CDirectMusicPlayer player;
    // Play returns false while no segment is loaded.
    EXPECT_FALSE(player.Play(0)); // nothing loaded
    ASSERT_TRUE(player.LoadAndPrepare(DataPath("Music/Credits.mid")));
    ASSERT_TRUE(player.Play(2));
    // Pause toggles between Paused and Playing. Stop from Paused still lands in Stopped, and Play
    // works again afterwards.
    player.Pause();
    EXPECT_EQ(player.State(), CDirectMusicPlayer::Paused);
    player.Pause();
    EXPECT_EQ(player.State(), CDirectMusicPlayer::Playing);
    player.Pause();
    player.Stop();
    EXPECT_EQ(player.State(), CDirectMusicPlayer::Stopped);
    EXPECT_TRUE(player.Play(0));
    EXPECT_EQ(player.State(), CDirectMusicPlayer::Playing);
    // PlayFrom takes a position in ticks, here ten quarters in.
    player.PlayFrom(10 * CDirectMusicPlayer::MusicTicksPerQuarter);
    EXPECT_EQ(player.State(), CDirectMusicPlayer::Playing);
    EXPECT_TRUE(boxes.Messages().empty());
}

struct LoadCase
{
    const char* fileName;
    bool loads;
};

void PrintTo(const LoadCase& c, std::ostream* out)
{
    *out << c.fileName;
}

class MusicPlayerLoads : public MusicPlayerTest, public testing::WithParamInterface<LoadCase>
{
};

// Only Standard MIDI Files play; a name with ".SGT" in any case names a
// DirectMusic segment, which is refused even when the bytes are MIDI.
TEST_P(MusicPlayerLoads, ByTheFileName)
{
    // Every case writes the same valid tune, so only the file name decides the outcome.
    const auto path = Write(GetParam().fileName, ShortTune(4, 120));
    CDirectMusicPlayer player;
    // LoadAndPrepare returns true even when it refuses the file. The refusal shows only as the
    // box, the state and a failing Play.
    EXPECT_TRUE(player.LoadAndPrepare(path));
    if (GetParam().loads) {
        EXPECT_TRUE(boxes.Messages().empty());
        EXPECT_EQ(player.State(), CDirectMusicPlayer::Loaded);
        EXPECT_TRUE(player.Play(0));
    } else {
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{SegmentNotLoaded});
        EXPECT_NE(player.State(), CDirectMusicPlayer::Loaded);
        EXPECT_FALSE(player.Play(0));
    }
}

INSTANTIATE_TEST_SUITE_P(Names, MusicPlayerLoads,
                         testing::Values(LoadCase{"tune.mid", true}, LoadCase{"TUNE.MID", true},
                                         LoadCase{"tune", true}, LoadCase{"tune.sgt", false},
                                         LoadCase{"TUNE.SGT", false},
                                         LoadCase{"tune.Sgt.mid", false}),
                         [](const testing::TestParamInfo<LoadCase>& info) {
                             // gtest parameter names allow only letters, digits and underscores,
                             // so each dot becomes an underscore: tune.mid gives tune_mid.
                             std::string name = info.param.fileName;
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST_F(MusicPlayerTest, BadOrMissingFilesAreNotLoaded)
{
    Bytes truncated = ReadBytes(DataPath("Music/Credits.mid"));
    // Half of a real tune keeps the header intact while its tracks run past the end.
    truncated.resize(truncated.size() / 2);
    Bytes oversized = ShortTune(4, 120);
    // Padding with zeros past MaxFileSize keeps a valid beginning, so only the size can cause the
    // refusal.
    oversized.resize(CMidiFile::MaxFileSize + 10, 0);
    const std::vector<std::pair<std::string, Bytes>> files = {
        {"empty.mid", {}},
        {"garbage.mid", Bytes(3000, 0xC3)},
        {"truncated.mid", truncated},
        {"oversized.mid", oversized},
        {"wave.mid", PcmWave(1, 16, 44100, 1000)}};
    CDirectMusicPlayer player;
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        // Cleared for each file, so every load must produce exactly one box.
        boxes.Clear();
        EXPECT_TRUE(player.LoadAndPrepare(Write(name, bytes)));
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{SegmentNotLoaded});
        EXPECT_FALSE(player.Play(0));
    }
    boxes.Clear();
    // For a missing file only the box is required, whatever LoadAndPrepare returns.
    player.LoadAndPrepare(TempFolder() / "missing.mid");
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{SegmentNotLoaded});
}

TEST_F(MusicPlayerTest, MasterTempoWithinItsRange)
{
    float minimum = 0;
    float maximum = 0;
    // The limits are static and need no player instance.
    CDirectMusicPlayer::GetTempoRange(minimum, maximum);
    EXPECT_FLOAT_EQ(minimum, 0.01f);
    EXPECT_FLOAT_EQ(maximum, 100.0f);
    CDirectMusicPlayer player;
    // Both ends of 0.01 to 100 are accepted, while values just outside the range and negatives are
    // refused.
    for (auto [factor, accepted] : {std::pair{0.005f, false},
                                    {150.0f, false},
                                    {0.01f, true},
                                    {100.0f, true},
                                    {1.0f, true},
                                    {-1.0f, false}}) {
        SCOPED_TRACE(factor);
        EXPECT_EQ(player.SetMasterTempo(factor), accepted);
    }
}

TEST_F(MusicPlayerTest, VolumeInPercent)
{
    CDirectMusicPlayer player;
    // percent × 42 − 3000 hundredths of a decibel: 0 → −30 dB, 100 → +12 dB.
    for (int percent : {0, 50, 100, 119})
        EXPECT_TRUE(player.SetVolume(percent)) << percent;
    EXPECT_TRUE(boxes.Messages().empty());
    // By the formula, 119 gives 1998 hundredths and is accepted, while 120 gives 2040 and -500
    // gives -24000; both of those are refused with the same box.
    for (int percent : {-500, 120}) {
        boxes.Clear();
        EXPECT_FALSE(player.SetVolume(percent)) << percent;
        ASSERT_EQ(boxes.Messages().size(), 1u);
        EXPECT_EQ(boxes.Messages()[0].text,
                  "Error: Cannot set volume. The value is out of range or volume adjustment is "
                  "not supported by the device.");
    }
}

TEST_F(MusicPlayerTest, SelectPortAndAnUnknownPort)
{
    CDirectMusicPlayer player;
    ASSERT_TRUE(player.LoadAndPrepare(DataPath("Music/Credits.mid")));
    // Selecting the default port succeeds without a box, and playing still works.
    player.SelectPort(player.Ports().defaultPort);
    EXPECT_TRUE(boxes.Messages().empty());
    EXPECT_TRUE(player.Play(0));
    // portCount is one past the last index, so no such port exists and the creation error box
    // appears.
    player.SelectPort(player.Ports().portCount);
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"Error: Unable to create the requested DirectMusic port."});
}

TEST_F(MusicPlayerTest, InstrumentsFromASoundFont)
{
    CDirectMusicPlayer player;
    player.LoadInstruments(); // the General MIDI SoundFont
    EXPECT_TRUE(boxes.Messages().empty());
    // A missing file and a file of filler bytes both fail with the same DLS box.
    player.LoadInstruments(TempFolder() / "none.sf2");
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Error: DLS not loaded."});
    boxes.Clear();
    WriteBytes(TempFolder() / "bad.sf2", Bytes(2000, 0x42));
    player.LoadInstruments(TempFolder() / "bad.sf2");
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Error: DLS not loaded."});
    boxes.Clear();
    ASSERT_TRUE(player.LoadAndPrepare(DataPath("Music/Credits.mid")));
    EXPECT_TRUE(player.Play(0)); // connects the loaded collection
    EXPECT_TRUE(boxes.Messages().empty());
}
