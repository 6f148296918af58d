/*
 * Exercises the sound buffer class against OpenAL's output: loading, filling, playing once or in a
 * loop, stopping with or without a rewind, and recovering from a lost device. Each fixture test
 * writes its own wave files under a temporary home and records every message box. A test can then
 * assert which error texts appeared and in what order. A parameterised suite feeds malformed or
 * unsupported files and checks both the boxes shown and whether a buffer was still made.
 */
#include "audio/DirectSound.h"
#include "AudioTestFiles.h"
#include "audio/DirectSoundException.h"
#include "settings/Paths.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempHome.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The exact box texts the class shows when a load or a buffer fails.
const char* const BadWaveText = "CDirectSound: Bad wave file or file not found.";
const char* const WaveReadText = "CDirectSound: WaveRead failed.";
const char* const CreateBufferText = "CDirectSound: CreateSoundBuffer failed.";

class DirectSoundTest : public testing::Test
{
protected:
    std::filesystem::path WriteWave(const std::string& name, const Bytes& bytes)
    {
        const auto path = home.Root() / name;
        WriteBytes(path, bytes);
        return path;
    }

    TempHome home;
    MessageBoxRecorder boxes;
};

} // namespace

// Codes outside the known range, negatives included, collapse to 12 and its unknown-error text.
TEST(DirectSoundException, MessagesByCodeAndUnknownCodes)
{
    EXPECT_EQ(CDirectSoundException(0).Message(),
              "CDirectSound: Operation completed successfully.");
    EXPECT_EQ(CDirectSoundException(9).Message(), "CDirectSound: Failed to play buffer");
    EXPECT_EQ(CDirectSoundException(11).Message(),
              "CDirectSound: NULL pointer detected! The current operation will be aborted.");
    for (int code : {12, 13, -1, 1000}) {
        EXPECT_EQ(CDirectSoundException(code).Code(), 12);
        EXPECT_EQ(CDirectSoundException(code).Message(), "CDirectSound: Unknown error!");
    }
    MessageBoxRecorder boxes;
    CDirectSoundException(5).ShowError();
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, BadWaveText);
    EXPECT_EQ(boxes.Messages()[0].flags & MB_ICONMASK, MB_ICONERROR);
}

TEST_F(DirectSoundTest, PlaysTheTurnOverSoundOnceToItsEnd)
{
    CDirectSound sound;
    ASSERT_TRUE(sound.Initialize());
    ASSERT_TRUE(sound.Load(DataPath("SFX\\TurnOver.wav")));
    ASSERT_TRUE(sound.Fill());
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_EQ(sound.Play(false), CDirectSound::S_OK);
    EXPECT_TRUE(sound.IsPlaying());
    EXPECT_TRUE(WaitFor([&] { return !sound.IsPlaying(); }));
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(DirectSoundTest, LoopsUntilStoppedAndStopKeepsOrRewindsThePosition)
{
    // 0.05 s of sound: looping must outlast it many times over.
    const auto path = WriteWave("short.wav", PcmWave(2, 16, 44100, 2205));
    CDirectSound sound;
    ASSERT_TRUE(sound.Initialize());
    sound.LoadAndFill(path);
    ASSERT_EQ(sound.Play(true), CDirectSound::S_OK);
    // A looping buffer shows each loop as the play position falling below the last value seen; two
    // such falls prove that it repeated.
    std::int32_t lastPosition = 0;
    int wraps = 0;
    EXPECT_TRUE(WaitFor([&] {
        const std::int32_t position = sound.PlayPosition();
        wraps += position < lastPosition;
        lastPosition = position;
        return wraps >= 2;
    }));
    EXPECT_TRUE(sound.IsPlaying());

    // Stop(false) pauses where it is, while Stop(true) also rewinds to zero.
    sound.Stop(false);
    EXPECT_FALSE(sound.IsPlaying());
    const std::int32_t paused = sound.PlayPosition();
    std::this_thread::sleep_for(20ms); // the position must not move while stopped
    EXPECT_EQ(sound.PlayPosition(), paused);

    sound.Stop(true);
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_EQ(sound.PlayPosition(), 0);
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(DirectSoundTest, StopRewindPlayStartsAgainFromTheBeginning)
{
    // 44100 frames at 44100 Hz last one second, long enough to be stopped well before the end.
    const auto path = WriteWave("long.wav", PcmWave(1, 16, 44100, 44100));
    CDirectSound sound;
    ASSERT_TRUE(sound.Initialize());
    sound.LoadAndFill(path);
    ASSERT_EQ(sound.Play(false), CDirectSound::S_OK);
    ASSERT_TRUE(WaitFor([&] { return sound.PlayPosition() > 4410; }));
    const std::int32_t reached = sound.PlayPosition();
    // What the board view does for every disc turned.
    sound.Stop(true);
    ASSERT_EQ(sound.Play(false), CDirectSound::S_OK);
    EXPECT_TRUE(sound.IsPlaying());
    // The restart shows as a position below the one reached before the stop.
    EXPECT_LT(sound.PlayPosition(), reached);
}

TEST_F(DirectSoundTest, PlayWithoutABufferFailsSilently)
{
    // With no device and no load there is no buffer: Play returns E_FAIL, Stop does nothing and no
    // box appears. RestoreBuffer with no buffer still reports S_OK.
    CDirectSound sound;
    EXPECT_EQ(sound.Play(false), CDirectSound::E_FAIL);
    EXPECT_FALSE(sound.IsPlaying());
    sound.Stop(true);
    ASSERT_TRUE(sound.Initialize());
    EXPECT_EQ(sound.Play(true), CDirectSound::E_FAIL);
    EXPECT_EQ(sound.RestoreBuffer(), CDirectSound::S_OK);
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(DirectSoundTest, MissingFileShowsBadWaveThenWaveReadAndStaysSilent)
{
    CDirectSound sound;
    ASSERT_TRUE(sound.Initialize());
    // LoadAndFill reports true even for a missing file; the failure shows only in the two boxes
    // and in a buffer that will not play.
    EXPECT_TRUE(sound.LoadAndFill(home.Root() / "SFX" / "Missing.wav"));
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{BadWaveText, WaveReadText}));
    for (const auto& shown : boxes.Messages())
        EXPECT_EQ(shown.flags & MB_ICONMASK, MB_ICONERROR);
    boxes.Clear();
    EXPECT_EQ(sound.Play(false), CDirectSound::E_FAIL);
    EXPECT_TRUE(boxes.Messages().empty());
}

// Files that reach the buffer stage or fail before it, with the boxes they show.
struct SoundCase
{
    const char* name;
    Bytes bytes;
    std::vector<std::string> texts; // from LoadAndFill
    bool bufferMade = false;        // then it plays, briefly, whatever was filled in
};

// Lets the test output name a case by its name instead of printing its bytes.
void PrintTo(const SoundCase& c, std::ostream* out)
{
    *out << c.name;
}

class DirectSoundRefuses : public DirectSoundTest, public testing::WithParamInterface<SoundCase>
{
};

TEST_P(DirectSoundRefuses, WithTheWrittenErrors)
{
    CDirectSound sound;
    ASSERT_TRUE(sound.Initialize());
    sound.LoadAndFill(WriteWave("case.wav", GetParam().bytes));
    EXPECT_EQ(boxes.Texts(), GetParam().texts);
    // Only the cases that got a buffer play; either way, the sound must end up stopped.
    EXPECT_EQ(sound.Play(false), GetParam().bufferMade ? CDirectSound::S_OK : CDirectSound::E_FAIL);
    EXPECT_TRUE(WaitFor([&] { return !sound.IsPlaying(); }));
}

// Each case's name becomes its test name. The builder's header is 12 bytes of RIFF plus 24 of
// format chunk, so cutting the file to 30 bytes ends it inside the format record. The data chunk
// that declares 200 MB still gets a buffer after a read error. The one declared near 2 GB fails at
// the buffer instead.
INSTANTIATE_TEST_SUITE_P(
    BadInput, DirectSoundRefuses,
    testing::Values(
        SoundCase{"Empty", {}, {BadWaveText, WaveReadText}},
        SoundCase{"Garbage", Bytes(1000, 0x5A), {BadWaveText, WaveReadText}},
        SoundCase{"TruncatedHeader",
                  [] {
                      Bytes b = PcmWave(1, 16, 44100, 100);
                      b.resize(30);
                      return b;
                  }(),
                  {BadWaveText, WaveReadText}},
        // Non-PCM (IMA ADPCM) keeps its extra bytes but no OpenAL buffer takes it.
        SoundCase{"NotPcm",
                  Riff({Chunk("fmt ", FormatBody(0x11, 1, 22050, 4, {2, 0, 0xF9, 0x01})),
                        Chunk("data", Bytes(256, 0x11))}),
                  {CreateBufferText, "CDirectSound: Buffer Lock failed."}},
        SoundCase{"TwentyFourBit",
                  Riff({Chunk("fmt ", FormatBody(1, 2, 44100, 24)), Chunk("data", Bytes(600, 1))}),
                  {CreateBufferText, "CDirectSound: Buffer Lock failed."}},
        SoundCase{"SixChannels",
                  Riff({Chunk("fmt ", FormatBody(1, 6, 44100, 16)), Chunk("data", Bytes(1200, 1))}),
                  {CreateBufferText, "CDirectSound: Buffer Lock failed."}},
        SoundCase{"EmptyDataChunk",
                  Riff({Chunk("fmt ", FormatBody(1, 1, 44100, 16)), Chunk("data", {})}),
                  {CreateBufferText, "CDirectSound: Buffer Lock failed."}},
        // The data chunk claims 200 MB; the file holds 64 bytes of it.
        SoundCase{"DataLongerThanTheFile",
                  Riff({Chunk("fmt ", FormatBody(1, 1, 44100, 16)),
                        Chunk("data", Bytes(64, 3), 200 << 20)}),
                  {WaveReadText},
                  true},
        SoundCase{"OversizedDataChunk",
                  Riff({Chunk("fmt ", FormatBody(1, 1, 44100, 16)),
                        Chunk("data", Bytes(64, 3), 0x7FFFFFF0)}),
                  {CreateBufferText, "CDirectSound: Buffer Lock failed."}}),
    [](const testing::TestParamInfo<SoundCase>& info) { return info.param.name; });

// Without Initialize there is no device, so even a good file fails, showing only the
// buffer-creation box.
TEST_F(DirectSoundTest, LoadWithoutADeviceFailsAtTheBuffer)
{
    CDirectSound sound;
    EXPECT_FALSE(sound.Load(DataPath("SFX\\NoGo.wav")));
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{CreateBufferText}));
}

TEST_F(DirectSoundTest, ALoadedFileCanBeReplacedByAnother)
{
    CDirectSound sound;
    ASSERT_TRUE(sound.Initialize());
    // Loading a second file over the first must raise no box, and the 8-bit mono file must then
    // play to its end.
    sound.LoadAndFill(DataPath("SFX\\Win.wav"));
    sound.LoadAndFill(WriteWave("eight.wav", PcmWave(1, 8, 11025, 500)));
    EXPECT_TRUE(boxes.Messages().empty());
    EXPECT_EQ(sound.Play(false), CDirectSound::S_OK);
    EXPECT_TRUE(WaitFor([&] { return !sound.IsPlaying(); }));
}

namespace {

// A sound whose device goes away once, as an unplugged headset does.
class UnpluggedSound : public CDirectSound
{
public:
    // Counts each connection check; setting unplugged makes the device look gone.
    int lostChecks = 0;
    bool unplugged = false;

protected:
    // The check is const, so the count is raised through const_cast. While unplugged, it reports
    // the device as disconnected whatever the real device's state.
    bool DeviceConnected() const override
    {
        ++const_cast<UnpluggedSound*>(this)->lostChecks;
        return !unplugged && CDirectSound::DeviceConnected();
    }
};

} // namespace

TEST_F(DirectSoundTest, ALostDeviceIsReopenedAndRefilledOnTheNextPlay)
{
    UnpluggedSound sound;
    ASSERT_TRUE(sound.Initialize());
    sound.LoadAndFill(DataPath("SFX\\TurnOver.wav"));
    // With the device present, RestoreBuffer has nothing to restore and succeeds.
    EXPECT_EQ(sound.RestoreBuffer(), CDirectSound::S_OK);

    // The device is unplugged only for this Play, which must find it lost, reopen and refill it,
    // and still return S_OK and be playing.
    sound.unplugged = true;
    ASSERT_EQ(sound.Play(false), CDirectSound::S_OK);
    sound.unplugged = false;
    EXPECT_TRUE(sound.IsPlaying());
    EXPECT_TRUE(WaitFor([&] { return !sound.IsPlaying(); }));
    // Played from the refilled buffer: it runs to the end of the whole sound.
    EXPECT_EQ(sound.Play(false), CDirectSound::S_OK);
    EXPECT_TRUE(sound.IsPlaying());
    EXPECT_TRUE(boxes.Messages().empty());
}
