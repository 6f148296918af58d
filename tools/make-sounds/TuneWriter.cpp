/*
 * Builds the credits tune as a Standard MIDI File in memory. CreditsTune fills a conductor track
 * (name, time signature, tempo) and four instrument tracks. It adds timestamped events bar by bar
 * from a fixed chord progression and melody tables. It then appends each Track's Chunk after the
 * header. A Track only collects events, in any order. Chunk sorts them by tick and priority,
 * encodes the gaps as variable-length delta times and pads every track to the same final tick.
 * WriteFile only stores the finished bytes.
 */
#include "TuneWriter.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>

namespace TuneWriter {
namespace {

// Written into the header as the file's division, so every duration below is in these ticks.
constexpr int TicksPerQuarter = 480;
constexpr int Eighth = TicksPerQuarter / 2;
constexpr int Bar = 4 * TicksPerQuarter;
constexpr int Bars = 32;
// 60,000,000 / 128 = 468750 microseconds per quarter. 32 bars of four beats is 128 beats, so the
// tune lasts exactly 60 s.
constexpr std::uint32_t MicrosecondsPerQuarter = 468750; // 128 bpm

struct Event
{
    int tick;
    int order; // at the same tick: meta first, then note-offs, then the rest
    std::vector<std::uint8_t> bytes;
};

class Track
{
public:
    // Events may arrive in any order; Chunk sorts them before encoding.
    void Add(int tick, int order, std::vector<std::uint8_t> bytes)
    {
        events.push_back({tick, order, std::move(bytes)});
    }
    // Note-on carries order 2 and note-off order 1. Where one note ends on the same tick as the
    // next begins on the same pitch, the off is therefore written first and does not silence the
    // new note. The channel is ORed into the low nibble of the status byte, so it must be 0..15.
    void Note(int channel, int start, int length, int note, int velocity)
    {
        Add(start, 2,
            {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(note),
             static_cast<std::uint8_t>(velocity)});
        Add(start + length, 1,
            {static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(note), 0});
    }
    // A program change followed by controllers 7 (volume), 10 (pan) and 91 (reverb send). All sit
    // at tick 0 with order 0, so they precede the first note.
    void Setup(int channel, int program, int volume, int pan, int reverb)
    {
        const auto status = static_cast<std::uint8_t>(0xB0 | channel);
        Add(0, 0, {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(program)});
        Add(0, 0, {status, 7, static_cast<std::uint8_t>(volume)});
        Add(0, 0, {status, 10, static_cast<std::uint8_t>(pan)});
        Add(0, 0, {status, 91, static_cast<std::uint8_t>(reverb)});
    }
    // The length is a single byte, which as a variable-length number only holds up to 127, so
    // names must stay that short.
    void Name(std::string_view name)
    {
        std::vector<std::uint8_t> bytes = {0xFF, 0x03, static_cast<std::uint8_t>(name.size())};
        bytes.insert(bytes.end(), name.begin(), name.end());
        Add(0, 0, std::move(bytes));
    }

    std::vector<std::uint8_t> Chunk() const
    {
        // Sorts a copy so Chunk stays const and can be called again. stable_sort keeps insertion
        // order among equal tick and order; for example, a chord's three pad notes stay root,
        // third, fifth.
        auto sorted = events;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        std::vector<std::uint8_t> body;
        int now = 0;
        for (const Event& event : sorted) {
            // Delta from the previous event; the first event's delta is its own tick.
            VarLen(body, static_cast<std::uint32_t>(event.tick - now));
            body.insert(body.end(), event.bytes.begin(), event.bytes.end());
            now = event.tick;
        }
        // Every track ends exactly at the last bar line, so a loop is seamless.
        VarLen(body, static_cast<std::uint32_t>(Bars * Bar - now));
        body.insert(body.end(), {0xFF, 0x2F, 0x00});
        std::vector<std::uint8_t> chunk = {'M', 'T', 'r', 'k'};
        // The chunk length counts only the body, not the eight bytes of "MTrk" and the length
        // itself.
        BigEndian(chunk, static_cast<std::uint32_t>(body.size()), 4);
        chunk.insert(chunk.end(), body.begin(), body.end());
        return chunk;
    }

    // Most significant byte first, as MIDI requires. `bytes` picks the width: 4 for a chunk
    // length, 2 for the division.
    static void BigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
    {
        for (int i = bytes - 1; i >= 0; --i)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i) & 0xFF));
    }

private:
    // Splits value into 7-bit groups from the low end, then writes them high first with bit 7 set
    // on every byte but the last. Example: 480 = 0x1E0 gives groups 0x60, 0x03 and bytes 0x83
    // 0x60. Zero still yields one byte 0x00 because of the do-while. Five groups cover all 32
    // bits.
    static void VarLen(std::vector<std::uint8_t>& out, std::uint32_t value)
    {
        std::uint8_t groups[5];
        int count = 0;
        do {
            groups[count++] = value & 0x7F;
            value >>= 7;
        } while (value);
        while (count-- > 0)
            out.push_back(static_cast<std::uint8_t>(groups[count] | (count ? 0x80 : 0)));
    }

    std::vector<Event> events;
};

struct Chord
{
    int root; // pitch class, 0 = C
    bool minor;
};

constexpr Chord C{0, false}, Dm{2, true}, Em{4, true}, F{5, false}, G{7, false}, Am{9, true};
// A, A', B, A'' of eight bars each; the last G leads back to the opening C.
constexpr std::array<Chord, Bars> Progression = {C,  Am, F,  G,  C, Em, F, G,  C, Am, F,
                                                 G,  C,  Em, F,  G, Am, F, C,  G, Am, F,
                                                 Dm, G,  C,  Am, F, G,  C, Em, F, G};

// Melody notes of one bar: start and length in eighths, MIDI note.
struct MelodyNote
{
    int start;
    int length;
    int note;
};
using MelodyBar = std::vector<MelodyNote>;

const std::array<MelodyBar, 8> SectionA = {{
    {{0, 2, 76}, {2, 2, 79}, {4, 1, 76}, {5, 1, 74}, {6, 2, 72}},
    {{0, 3, 69}, {3, 1, 72}, {4, 4, 76}},
    {{0, 2, 77}, {2, 2, 76}, {4, 2, 74}, {6, 2, 72}},
    {{0, 6, 74}},
    {{0, 2, 76}, {2, 2, 79}, {4, 2, 84}, {6, 1, 83}, {7, 1, 81}},
    {{0, 4, 79}, {4, 2, 71}, {6, 2, 76}},
    {{0, 2, 81}, {2, 2, 79}, {4, 2, 77}, {6, 2, 81}},
    {{0, 4, 79}, {4, 2, 74}, {6, 2, 71}},
}};
const std::array<MelodyBar, 2> SectionAVariant = {{
    {{0, 2, 74}, {2, 2, 71}, {4, 4, 67}},             // bar 4 of A'
    {{0, 2, 79}, {2, 1, 77}, {3, 1, 76}, {4, 4, 74}}, // bar 8 of A'
}};
const std::array<MelodyBar, 8> SectionB = {{
    {{0, 3, 84}, {3, 1, 83}, {4, 4, 81}},
    {{0, 2, 81}, {2, 2, 84}, {4, 2, 81}, {6, 2, 77}},
    {{0, 6, 79}, {6, 2, 76}},
    {{0, 2, 74}, {2, 2, 79}, {4, 4, 83}},
    {{0, 2, 84}, {2, 2, 88}, {4, 2, 86}, {6, 2, 84}},
    {{0, 6, 81}, {6, 2, 84}},
    {{0, 2, 77}, {2, 2, 81}, {4, 2, 86}, {6, 2, 84}},
    {{0, 4, 83}, {4, 2, 79}, {6, 2, 74}},
}};

// Bars 0-7 play A, and 8-15 play A with its fourth and eighth bars swapped for the variant. Bars
// 16-23 play B, and 24-31 fall through to A again. Example: bar 11 is section 1, inSection 3, so
// it plays SectionAVariant[0].
const MelodyBar& MelodyFor(int bar)
{
    const int section = bar / 8;
    const int inSection = bar % 8;
    if (section == 2)
        return SectionB[static_cast<std::size_t>(inSection)];
    if (section == 1 && inSection == 3)
        return SectionAVariant[0];
    if (section == 1 && inSection == 7)
        return SectionAVariant[1];
    return SectionA[static_cast<std::size_t>(inSection)];
}

// Returns the lowest note of the pitch class at or above low, so the result lies in low..low+11.
// Example: class 9 with low 53 gives 48 + 9 = 57. Class 0 with low 53 gives 48, which is below
// low, so 60.
int InRange(int pitchClass, int low)
{
    int note = low - low % 12 + pitchClass;
    return note < low ? note + 12 : note;
}

} // namespace

std::vector<std::uint8_t> CreditsTune()
{
    Track conductor;
    conductor.Name("Discora 2001 Credits");
    // The bytes are numerator 4 and denominator 2 as a power of two, then 24 MIDI clocks per click
    // and 8 thirty-second notes per quarter.
    conductor.Add(0, 0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}); // 4/4
    // Tempo as three big-endian bytes: 468750 = 0x07 0x27 0x0E.
    conductor.Add(0, 0,
                  {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(MicrosecondsPerQuarter >> 16),
                   static_cast<std::uint8_t>(MicrosecondsPerQuarter >> 8 & 0xFF),
                   static_cast<std::uint8_t>(MicrosecondsPerQuarter & 0xFF)});

    Track melody, pad, bass, drums;
    melody.Name("Melody");
    melody.Setup(0, 11, 100, 54, 50); // vibraphone
    pad.Name("Pad");
    pad.Setup(1, 89, 70, 74, 70); // warm pad
    bass.Name("Bass");
    bass.Setup(2, 33, 95, 64, 20); // finger bass
    drums.Name("Drums");
    // Channel 9, the General MIDI percussion channel, gets no program change, only volume 80 and
    // reverb send 40.
    drums.Add(0, 0, {0xB9, 7, 80});
    drums.Add(0, 0, {0xB9, 91, 40});

    for (int bar = 0; bar < Bars; ++bar) {
        const int at = bar * Bar;
        const Chord chord = Progression[static_cast<std::size_t>(bar)];
        for (const MelodyNote& n : MelodyFor(bar))
            melody.Note(0, at + n.start * Eighth, n.length * Eighth - 30, n.note,
                        n.start % 4 == 0 ? 96 : 84);

        // A triad of root, third (3 semitones for minor, 4 for major) and fifth, with the root in
        // 53..64, held for the bar less 20 ticks.
        const int root = InRange(chord.root, 53);
        for (int interval : {0, chord.minor ? 3 : 4, 7})
            pad.Note(1, at, Bar - 20, root + interval, 58);

        // The bass root lies in 40..51. The pattern is a dotted quarter and an eighth on the root,
        // then the fifth on beat three and the octave on beat four.
        const int low = InRange(chord.root, 40);
        bass.Note(2, at, 3 * Eighth - 20, low, 92);
        bass.Note(2, at + 3 * Eighth, Eighth - 20, low, 70);
        bass.Note(2, at + 2 * TicksPerQuarter, TicksPerQuarter - 20, low + 7, 84);
        bass.Note(2, at + 3 * TicksPerQuarter, TicksPerQuarter - 20, low + 12, 76);

        // Closed hats on every eighth, louder (46) on the even eighths than on the off-beats (34).
        for (int eighth = 0; eighth < 8; ++eighth)
            drums.Note(9, at + eighth * Eighth, 60, 42, eighth % 2 ? 34 : 46); // closed hat
        drums.Note(9, at, 120, 36, 78);                                        // kick
        drums.Note(9, at + 2 * TicksPerQuarter, 120, 36, 66);
        if (bar >= 8) { // the side stick joins after the first eight bars
            drums.Note(9, at + TicksPerQuarter, 90, 37, 52);
            drums.Note(9, at + 3 * TicksPerQuarter, 90, 37, 56);
        }
    }

    // The header is "MThd", length 6, format 1 and five tracks; the division follows. The track
    // count must match the five chunks appended below.
    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 5};
    Track::BigEndian(file, TicksPerQuarter, 2);
    for (const Track* track : {&conductor, &melody, &pad, &bass, &drums}) {
        auto chunk = track->Chunk();
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace TuneWriter
