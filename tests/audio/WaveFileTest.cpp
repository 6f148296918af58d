/*
 * Tests WaveFile, which parses a RIFF WAVE image from memory or from disk into a WaveFormat and a
 * data chunk that is read in pieces. Files are built with the Riff, Chunk and FormatBody helpers,
 * so each case can place, size or corrupt chunks exactly. The tests then compare the format
 * fields, the data size and the bytes read back. A refused file must leave the reader closed and
 * without a format. The shipped effects are checked for length and loudness, and the fuzz corpus
 * is replayed through the same ExerciseWaveReader the fuzzer calls.
 */
#include "audio/WaveFile.h"
#include "AudioTestFiles.h"
#include "WaveReaderExercise.h"
#include "settings/Paths.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Byte i is i × 7 + 1 modulo 256, so a read at a wrong offset gives different values: index 0
// gives 1, index 1 gives 8 and index 37 gives 4.
Bytes SomeData(std::size_t size)
{
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return data;
}

Bytes ReadAll(WaveFile& wave)
{
    // Asks for the whole declared size and trims the buffer to what Read delivered, so a short
    // chunk gives a shorter vector.
    Bytes out(wave.DataSize());
    std::uint32_t got = 0;
    EXPECT_TRUE(wave.Read(static_cast<std::uint32_t>(out.size()), out.data(), got));
    out.resize(got);
    return out;
}

} // namespace

TEST(WaveFile, ReadsPcmFormatAndDataAndRewinds)
{
    const Bytes data = SomeData(400);
    // A chunk before "fmt " and an odd-sized one before "data" must be stepped over.
    const Bytes file =
        Riff({Chunk("LIST", SomeData(10)), Chunk("fmt ", FormatBody(1, 2, 22050, 16)),
              Chunk("junk", SomeData(3)), Chunk("data", data)});
    WaveFile wave;
    ASSERT_TRUE(wave.OpenMemory(file));
    const WaveFormat& format = *wave.Format();
    EXPECT_EQ(format.formatTag, 1);
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.samplesPerSec, 22050u);
    // blockAlign is channels × bits / 8 = 2 × 16 / 8 = 4.
    EXPECT_EQ(format.blockAlign, 4);
    EXPECT_EQ(format.bitsPerSample, 16);
    EXPECT_EQ(format.extraSize, 0);
    EXPECT_EQ(wave.DataSize(), 400u);

    Bytes first(150);
    std::uint32_t got = 0;
    ASSERT_TRUE(wave.Read(150, first.data(), got));
    EXPECT_EQ(got, 150u);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), data.begin()));
    // A read past the chunk's end gives only what is left.
    Bytes rest(1000);
    ASSERT_TRUE(wave.Read(1000, rest.data(), got));
    // 150 of the 400 bytes were already read, so 250 remain; the next read returns 0 bytes and
    // still succeeds.
    EXPECT_EQ(got, 250u);
    ASSERT_TRUE(wave.Read(1000, rest.data(), got));
    EXPECT_EQ(got, 0u);

    // Rewind goes back to the start of the data chunk, so all 400 bytes read again.
    ASSERT_TRUE(wave.Rewind());
    EXPECT_EQ(ReadAll(wave), data);
}

TEST(WaveFile, KeepsTheExtraFormatBytesOfOtherFormats)
{
    Bytes tail;
    // The 16-bit extra-size field comes first, followed by that many bytes.
    PutLe16(tail, 4);
    tail.insert(tail.end(), {0xDE, 0xAD, 0xBE, 0xEF});
    const Bytes file =
        Riff({Chunk("fmt ", FormatBody(2, 1, 8000, 4, tail)), Chunk("data", SomeData(64))});
    WaveFile wave;
    ASSERT_TRUE(wave.OpenMemory(file));
    // Format 2 is not PCM, so the four bytes after the size field are kept.
    EXPECT_EQ(wave.Format()->formatTag, 2);
    EXPECT_EQ(wave.Format()->extraSize, 4);
    EXPECT_EQ(wave.Format()->extra, (Bytes{0xDE, 0xAD, 0xBE, 0xEF}));
}

TEST(WaveFile, PcmIgnoresBytesAfterTheSixteen)
{
    Bytes tail;
    // A PCM fmt body that announces 6 extra bytes; the reader still reports none.
    PutLe16(tail, 6);
    const Bytes file =
        Riff({Chunk("fmt ", FormatBody(1, 1, 8000, 8, tail)), Chunk("data", SomeData(8))});
    WaveFile wave;
    ASSERT_TRUE(wave.OpenMemory(file));
    EXPECT_EQ(wave.Format()->extraSize, 0);
    EXPECT_TRUE(wave.Format()->extra.empty());
}

struct BadWave
{
    const char* name;
    Bytes bytes;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BadWave& wave, std::ostream* out)
{
    *out << wave.name;
}

class WaveFileRefuses : public testing::TestWithParam<BadWave>
{
};

TEST_P(WaveFileRefuses, ToOpen)
{
    WaveFile wave;
    EXPECT_FALSE(wave.OpenMemory(GetParam().bytes));
    // A refusal must also leave the reader closed and without a format.
    EXPECT_FALSE(wave.IsOpen());
    EXPECT_FALSE(wave.Format().has_value());
}

// Valid mono 16-bit chunks that the bad cases are built around, so that each case breaks only one
// thing.
const Bytes goodFmt = Chunk("fmt ", FormatBody(1, 1, 44100, 16));
const Bytes goodData = Chunk("data", Bytes(32, 1));

INSTANTIATE_TEST_SUITE_P(
    BadFiles, WaveFileRefuses,
    testing::Values(BadWave{"Empty", {}},
                    BadWave{"ShorterThanTheRiffHeader", Bytes{'R', 'I', 'F', 'F', 0, 0}},
                    BadWave{"NotRiff",
                            [] {
                                Bytes b = Riff({goodFmt, goodData});
                                // Only the RIFF tag is spoiled.
                                b[0] = 'X';
                                return b;
                            }()},
                    BadWave{"NotWave", Riff({goodFmt, goodData}, "AVI ")},
                    BadWave{"NoFmtChunk", Riff({goodData})},
                    BadWave{"FmtShorterThanSixteen", Riff({Chunk("fmt ", Bytes(14, 1)), goodData})},
                    BadWave{"FmtCutOffByTheEndOfFile",
                            [] {
                                Bytes b = Riff({goodFmt});
                                // With only a fmt chunk in the file, cutting 6 bytes leaves its
                                // body shorter than its declared size.
                                b.resize(b.size() - 6);
                                return b;
                            }()},
                    BadWave{"NoDataChunk", Riff({goodFmt})},
                    BadWave{
                        "ExtraSizeBeyondTheFmtChunk",
                        [] {
                            Bytes tail;
                            // An extraSize of 200 while no bytes follow it inside the fmt chunk.
                            PutLe16(tail, 200);
                            return Riff({Chunk("fmt ", FormatBody(2, 1, 8000, 4, tail)), goodData});
                        }()},
                    BadWave{"ChunkSizeSkipsPastTheFile",
                            Riff({Chunk("LIST", Bytes(4, 0), 0x7FFFFFF0), goodFmt, goodData})},
                    BadWave{"Garbage",
                            [] {
                                Bytes b(300);
                                for (std::size_t i = 0; i < b.size(); ++i)
                                    b[i] = static_cast<std::uint8_t>(i * 131 + 17);
                                return b;
                            }()}),
    [](const testing::TestParamInfo<BadWave>& info) { return info.param.name; });

TEST(WaveFile, DataChunkLargerThanTheFileOpensButCannotBeRead)
{
    // The data chunk claims 1 MB; 100 bytes are there.
    const Bytes file = Riff({goodFmt, Chunk("data", SomeData(100), 1 << 20)});
    WaveFile wave;
    ASSERT_TRUE(wave.OpenMemory(file));
    EXPECT_EQ(wave.DataSize(), 1u << 20);
    // DataSize reports what the header claims, while DataBytesPresent reports what the file
    // actually holds.
    EXPECT_EQ(wave.DataBytesPresent(), 100u);
    Bytes buffer(1 << 20);
    std::uint32_t got = 0;
    // Read fails when the request cannot be met in full, yet it still copies the 100 bytes that
    // are there.
    EXPECT_FALSE(wave.Read(1 << 20, buffer.data(), got));
    EXPECT_EQ(got, 100u);
}

TEST(WaveFile, OpensFilesAndFailsForAMissingOne)
{
    TempHome home;
    const auto path = home.Root() / "tone.wav";
    WriteBytes(path, PcmWave(1, 16, 44100, 100));
    WaveFile wave;
    EXPECT_TRUE(wave.Open(path));
    // 100 mono 16-bit samples give 100 × 2 = 200 data bytes.
    EXPECT_EQ(wave.DataSize(), 200u);
    EXPECT_FALSE(wave.Open(home.Root() / "missing.wav"));
    EXPECT_FALSE(wave.IsOpen());
    // Opening a directory fails as well.
    EXPECT_FALSE(wave.Open(home.Root())); // a folder is no wave file
}

// The shipped effects: 16-bit PCM at 44.1 kHz, short, and not silent.
TEST(WaveFile, ShippedEffectsAreShortAudible16BitPcm)
{
    for (const char* name :
         {"SFX\\TurnOver.wav", "SFX\\NoGo.wav", "SFX\\Win.wav", "SFX\\Lose.wav"}) {
        SCOPED_TRACE(name);
        WaveFile wave;
        ASSERT_TRUE(wave.Open(DataPath(name)));
        const WaveFormat& format = *wave.Format();
        EXPECT_EQ(format.formatTag, 1);
        EXPECT_EQ(format.bitsPerSample, 16);
        EXPECT_EQ(format.samplesPerSec, 44100u);
        // Bytes divided by blockAlign give frames, and frames divided by the rate give seconds:
        // 88,200 bytes of mono 16-bit sound at 44,100 Hz make 1 second.
        const double seconds =
            static_cast<double>(wave.DataSize()) / format.blockAlign / format.samplesPerSec;
        EXPECT_GT(seconds, 0.03);
        EXPECT_LT(seconds, 2.0);
        const Bytes data = ReadAll(wave);
        int peak = 0;
        // Samples are little-endian 16-bit: the low byte, then the high byte shifted left by 8,
        // cast to signed before abs.
        for (std::size_t i = 0; i + 1 < data.size(); i += 2)
            peak = std::max(peak, std::abs(static_cast<std::int16_t>(data[i] | data[i + 1] << 8)));
        EXPECT_GT(peak, 8000);
        // A peak at or above 32767 counts as clipped.
        EXPECT_LT(peak, 32767); // no clipping
    }
}

// Every input the fuzzer kept goes through the same entry point again here.
TEST(WaveFile, ReplaysTheFuzzCorpus)
{
    const char* source = std::getenv("DISCORA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const auto corpus = std::filesystem::path(source) / "tests/audio/wave-corpus";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        // Skips subfolders and anything else in the corpus folder that is not a regular file.
        if (!entry.is_regular_file())
            continue;
        const Bytes bytes = ReadBytes(entry.path());
        ExerciseWaveReader(bytes.data(), bytes.size());
        ++files;
    }
    // At least one file must have been replayed, so an empty or wrongly named folder fails.
    EXPECT_GT(files, 0);
}
