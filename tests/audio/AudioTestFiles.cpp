/*
 * Builds small wave and MIDI files byte by byte, so each test can write the exact headers, sizes
 * and samples it wants the loaders to see. Wave files nest: a FormatBody record and the sample
 * data are each wrapped by Chunk, and Riff wraps the chunks. MIDI files get their header and
 * single track from MidiFile, with ShortTune supplying a ready-made list of events. WriteBytes and
 * ReadBytes move the results to and from disk.
 */
#include "AudioTestFiles.h"

#include <fstream>
#include <iterator>

// Low byte first, as RIFF stores its numbers: 0x1234 is written as 34 12.
void PutLe16(Bytes& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutLe32(Bytes& out, std::uint32_t value)
{
    PutLe16(out, static_cast<std::uint16_t>(value));
    PutLe16(out, static_cast<std::uint16_t>(value >> 16));
}

void PutText(Bytes& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
}

Bytes Chunk(const std::string& id, const Bytes& body, std::int64_t declaredSize)
{
    Bytes out;
    PutText(out, id);
    // A negative declared size means the real body size, so a test can pass a false one instead.
    // The pad byte after an odd body is not counted, so a 3-byte body gives a 12-byte chunk that
    // declares size 3.
    PutLe32(out, static_cast<std::uint32_t>(declaredSize < 0 ? body.size() : declaredSize));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2)
        out.push_back(0);
    return out;
}

Bytes FormatBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                 const Bytes& tail)
{
    Bytes out;
    // Block align and byte rate follow from the other fields: 2 channels of 16 bits at 44100 Hz
    // give an align of 4 and 176400 bytes a second.
    const auto align = static_cast<std::uint16_t>(channels * bits / 8);
    PutLe16(out, tag);
    PutLe16(out, channels);
    PutLe32(out, rate);
    PutLe32(out, rate * align);
    PutLe16(out, align);
    PutLe16(out, bits);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

Bytes Riff(const std::vector<Bytes>& chunks, const std::string& form)
{
    Bytes body;
    PutText(body, form);
    for (const Bytes& chunk : chunks)
        body.insert(body.end(), chunk.begin(), chunk.end());
    return Chunk("RIFF", body);
}

Bytes PcmWave(std::uint16_t channels, std::uint16_t bits, std::uint32_t rate, std::uint32_t frames)
{
    Bytes data;
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
        // The level flips every 50 frames, so frames 0 to 49 are high and 50 to 99 low. 8-bit
        // samples are unsigned around 128 and 16-bit ones are signed, so -12000 is stored in two's
        // complement.
        const bool high = (frame / 50) % 2 == 0;
        for (int channel = 0; channel < channels; ++channel) {
            if (bits == 8)
                data.push_back(high ? 200 : 56);
            else
                PutLe16(data, static_cast<std::uint16_t>(high ? 12000 : -12000));
        }
    }
    return Riff({Chunk("fmt ", FormatBody(1, channels, rate, bits)), Chunk("data", data)});
}

Bytes MidiFile(std::uint16_t division, const Bytes& events, bool endOfTrack)
{
    Bytes track = events;
    if (endOfTrack)
        track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    Bytes out;
    PutText(out, "MThd");
    // MIDI numbers are big-endian, unlike RIFF: header length 6, format 0, one track, and then the
    // division.
    out.insert(out.end(), {0, 0, 0, 6, 0, 0, 0, 1});
    out.push_back(static_cast<std::uint8_t>(division >> 8));
    out.push_back(static_cast<std::uint8_t>(division));
    PutText(out, "MTrk");
    const auto size = static_cast<std::uint32_t>(track.size());
    out.insert(out.end(),
               {static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)});
    out.insert(out.end(), track.begin(), track.end());
    return out;
}

Bytes ShortTune(int beats, int bpm)
{
    // Microseconds per quarter note: 120 bpm gives 500000.
    const std::uint32_t tempo = 60'000'000u / static_cast<std::uint32_t>(bpm);
    Bytes events = {0x00,
                    0xFF,
                    0x51,
                    0x03,
                    static_cast<std::uint8_t>(tempo >> 16),
                    static_cast<std::uint8_t>(tempo >> 8),
                    static_cast<std::uint8_t>(tempo),
                    0x00,
                    0xC0,
                    0x00}; // piano
    for (int beat = 0; beat < beats; ++beat) {
        // 96 ticks a quarter: note on, 90 ticks, note off, 6 ticks to the next.
        events.insert(events.end(), {0x00, 0x90, static_cast<std::uint8_t>(60 + beat % 12), 100});
        events.insert(events.end(), {0x5A, 0x80, static_cast<std::uint8_t>(60 + beat % 12), 0});
        // Each 96-tick beat is 90 ticks of note and 6 ticks of gap. The gap rides on the delta of
        // the next event: a text event between notes, and the end of track after the last note.
        // That is why MidiFile is told not to add its own end of track.
        if (beat + 1 < beats)
            events.insert(events.end(), {0x06, 0xFF, 0x01, 0x00}); // an empty text event
    }
    events.insert(events.end(), {0x06, 0xFF, 0x2F, 0x00});
    return MidiFile(96, events, false);
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
