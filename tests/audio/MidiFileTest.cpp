/*
 * Checks CMidiFile's two entry points: ReadFile, which loads a file's bytes within a size limit,
 * and Parse, which turns bytes into a summary of format, time base, tempo map, measure and length,
 * or into an empty result when it refuses. The inputs are the shipped credits tune, hand-built
 * event lists wrapped by the MidiFile helper, headers with single bytes patched, and the corpus
 * the fuzzer kept. A refused input only has to give a false result; accepted inputs are checked
 * field by field.
 */
#include "audio/MidiFile.h"
#include "AudioTestFiles.h"
#include "settings/Paths.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

TEST(MidiFile, TheCreditsTuneLastsOneMinuteAt128Bpm)
{
    const auto bytes = CMidiFile::ReadFile(DataPath("Music/Credits.mid"));
    ASSERT_TRUE(bytes);
    const auto tune = CMidiFile::Parse(*bytes);
    ASSERT_TRUE(tune);
    EXPECT_EQ(tune->format, 1);
    EXPECT_EQ(tune->ticksPerQuarter, 480);
    // 60,000,000 µs per minute divided by 128 bpm gives 468,750 µs per quarter note, and at 480
    // ticks a quarter 32 bars of 4/4 make 61,440 ticks.
    EXPECT_EQ(tune->TempoAt(0), 468750u);
    EXPECT_EQ(tune->beatsPerMeasure, 4);
    // 32 bars of 4/4, every track ending on the last bar line.
    EXPECT_EQ(tune->lengthTicks, 32u * 4 * 480);
}

TEST(MidiFile, ReadsTempoChangesAndTheLongestTrack)
{
    // Delta times are variable-length: 0x83 0x60 is 3 × 128 + 0x60 = 480, and 0x81 0x00 is 128, so
    // the last event sits at tick 608. The sysex and the note-off sent by running status have to
    // be stepped over for that total to come out.
    const Bytes events = {
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, // 120 bpm
        0x00, 0x90, 60,   100,                    // note on
        0x83, 0x60, 60,   0,                      // 480 ticks later, by running status
        0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, // 60 bpm from tick 480
        0x00, 0xF0, 0x02, 0x7E, 0xF7,             // a sysex
        0x81, 0x00, 0xC0, 5,                      // 128 ticks later: program change
    };
    const auto summary = CMidiFile::Parse(MidiFile(480, events));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->lengthTicks, 608u);
    EXPECT_EQ(summary->TempoAt(0), 500000u);
    EXPECT_EQ(summary->TempoAt(479), 500000u);
    // The second tempo takes effect exactly at its own tick, so tick 479 still reads the first
    // one.
    EXPECT_EQ(summary->TempoAt(480), 1000000u);
    // Without a tempo event the file plays at 120 bpm.
    EXPECT_EQ(CMidiFile::Parse(MidiFile(96, {}))->TempoAt(0), 500000u);
}

// One refused input: the name labels the instantiated test, and the bytes are fed to Parse.
struct BadMidi
{
    const char* name;
    Bytes bytes;
};

// gtest prints parameters through PrintTo, so listings show the case's name instead of its bytes.
void PrintTo(const BadMidi& midi, std::ostream* out)
{
    *out << midi.name;
}

class MidiFileRefuses : public testing::TestWithParam<BadMidi>
{
};

TEST_P(MidiFileRefuses, ToParse)
{
    EXPECT_FALSE(CMidiFile::Parse(GetParam().bytes));
}

INSTANTIATE_TEST_SUITE_P(
    BadFiles, MidiFileRefuses,
    testing::Values(
        BadMidi{"Empty", {}},
        BadMidi{"HeaderOnly",
                [] {
                    Bytes b = MidiFile(96, {});
                    // The 14 bytes kept are the MThd header alone, so the track it announces is
                    // absent.
                    b.resize(14);
                    return b;
                }()},
        BadMidi{"Garbage", Bytes(500, 0xA7)}, BadMidi{"AWaveFile", PcmWave(1, 16, 44100, 100)},
        BadMidi{"TruncatedTrack",
                [] {
                    Bytes b = MidiFile(96, {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0});
                    // Cutting 5 bytes leaves the track chunk's stated length pointing past the end
                    // of the data.
                    b.resize(b.size() - 5);
                    return b;
                }()},
        BadMidi{"TrackLongerThanTheFile",
                [] {
                    Bytes b = MidiFile(96, {});
                    // Bytes 18 to 21 hold the first track's big-endian length, so this raises its
                    // low byte to 127, well beyond the bytes that follow.
                    b[21] = 0x7F; // the track's length
                    return b;
                }()},
        BadMidi{"NoEndOfTrack", MidiFile(96, {0x00, 0x90, 60, 100}, false)},
        BadMidi{"RunningStatusWithoutStatus", MidiFile(96, {0x00, 60, 100})},
        BadMidi{"VarLenOfFiveBytes", MidiFile(96, {0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 1})},
        BadMidi{"MetaLongerThanTheTrack", MidiFile(96, {0x00, 0xFF, 0x01, 0x7F, 'a'})},
        BadMidi{"SmpteTimeBase", MidiFile(0xE728, {})}, BadMidi{"ZeroDivision", MidiFile(0, {})},
        BadMidi{"FormatThree",
                [] {
                    Bytes b = MidiFile(96, {});
                    // Byte 9 is the low byte of the header's format field; Standard MIDI Files
                    // define only formats 0, 1 and 2.
                    b[9] = 3;
                    return b;
                }()},
        BadMidi{"MissingTrack",
                [] {
                    Bytes b = MidiFile(96, {});
                    b[11] = 2; // two tracks announced, one there
                    return b;
                }()}),
    [](const testing::TestParamInfo<BadMidi>& info) { return info.param.name; });

TEST(MidiFile, ReadFileRefusesMissingEmptyAndOversizedFiles)
{
    TempHome home;
    EXPECT_FALSE(CMidiFile::ReadFile(home.Root() / "missing.mid"));
    WriteBytes(home.Root() / "empty.mid", {});
    EXPECT_FALSE(CMidiFile::ReadFile(home.Root() / "empty.mid"));
    Bytes huge = MidiFile(96, {});
    // One byte past the limit, with a valid header at the front, so only the size can cause the
    // refusal.
    huge.resize(CMidiFile::MaxFileSize + 1, 0);
    WriteBytes(home.Root() / "huge.mid", huge);
    EXPECT_FALSE(CMidiFile::ReadFile(home.Root() / "huge.mid"));
    WriteBytes(home.Root() / "tune.mid", ShortTune(4, 120));
    EXPECT_TRUE(CMidiFile::ReadFile(home.Root() / "tune.mid"));
}

// Every input the MIDI fuzzer kept goes through the check again here.
TEST(MidiFile, ReplaysTheFuzzCorpus)
{
    // The corpus is found in the source tree through this variable; without it the test fails
    // instead of passing over no files.
    const char* source = std::getenv("DISCORA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    int files = 0;
    int accepted = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(source) /
                                                                 "tests/audio/midi-corpus")) {
        const Bytes bytes = ReadBytes(entry.path());
        // Not every corpus file has to parse, but any that does must carry a positive time base,
        // which is the same check the fuzzer aborts on.
        if (const auto summary = CMidiFile::Parse(bytes)) {
            EXPECT_GT(summary->ticksPerQuarter, 0);
            ++accepted;
        }
        ++files;
    }
    // Requiring both counts above zero keeps an empty or wrongly placed folder from passing
    // silently.
    EXPECT_GT(files, 0);
    EXPECT_GT(accepted, 0);
}
