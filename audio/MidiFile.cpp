/*
 * Reads a Standard MIDI File held in memory into a MidiSummary. Parse checks the MThd header and
 * walks the chunks, handing each MTrk chunk to ParseTrack. ParseTrack decodes the events through a
 * bounds-checked ByteReader, recording tempo changes, the first time signature and the tick at
 * which the track ends. All tracks write into one summary and share one flag, so the earliest time
 * signature in file order wins. Their tempo changes are merged by one stable sort at the end.
 * ReadFile loads the bytes from disk up to a size cap.
 */
#include "audio/MidiFile.h"

#include <algorithm>
#include <fstream>

namespace {

// 500000 microseconds per quarter note is half a second a beat.
constexpr std::uint32_t DefaultTempo = 500000; // 120 beats per minute

// A cursor over one span that refuses every read past its end.
class ByteReader
{
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes(bytes) {}

    bool AtEnd() const { return offset >= bytes.size(); }
    std::size_t Left() const { return bytes.size() - offset; }

    bool Byte(std::uint8_t& value)
    {
        if (AtEnd())
            return false;
        value = bytes[offset++];
        return true;
    }

    // Reads count bytes, most significant first; the bytes 00 00 01 E0 give 480. Callers pass 2 or
    // 4, so the value fits in 32 bits.
    bool BigEndian(std::size_t count, std::uint32_t& value)
    {
        if (Left() < count)
            return false;
        value = 0;
        for (std::size_t i = 0; i < count; ++i)
            value = value << 8 | bytes[offset++];
        return true;
    }

    // A variable-length quantity: at most four bytes of seven bits.
    bool VarLen(std::uint32_t& value)
    {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t byte = 0;
            if (!Byte(byte))
                return false;
            // Each byte adds seven bits, and a byte with its top bit clear ends the number: 0x81
            // 0x00 gives 1 << 7 | 0 = 128. If the fourth byte still has its top bit set, the loop
            // ends and the read fails.
            value = value << 7 | (byte & 0x7Fu);
            if (!(byte & 0x80u))
                return true;
        }
        return false;
    }

    bool Skip(std::size_t count)
    {
        if (Left() < count)
            return false;
        offset += count;
        return true;
    }

    // Callers check Left() against count first; Take moves the offset without checking.
    std::span<const std::uint8_t> Take(std::size_t count)
    {
        auto part = bytes.subspan(offset, count);
        offset += count;
        return part;
    }

private:
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
};

// Adds up the delta times into an absolute tick. It returns true only on an end-of-track meta
// event, whose tick may raise summary.lengthTicks. Any read past the chunk, or a data byte with no
// running status, fails the track.
bool ParseTrack(std::span<const std::uint8_t> track, MidiSummary& summary, bool& sawTimeSignature)
{
    ByteReader reader(track);
    std::uint64_t tick = 0;
    // The last channel status byte, reused when a data byte comes where a status should. 0 means
    // there is none. Meta and sysex events reset it to 0.
    std::uint8_t runningStatus = 0;
    while (!reader.AtEnd()) {
        std::uint32_t delta = 0;
        std::uint8_t status = 0;
        if (!reader.VarLen(delta) || !reader.Byte(status))
            return false;
        tick += delta;
        if (status == 0xFF) {
            std::uint8_t type = 0;
            std::uint32_t length = 0;
            if (!reader.Byte(type) || !reader.VarLen(length) || reader.Left() < length)
                return false;
            auto data = reader.Take(length);
            if (type == 0x2F) { // end of track
                summary.lengthTicks = std::max(summary.lengthTicks, tick);
                return true;
            }
            // Set Tempo carries three big-endian bytes of microseconds per quarter note: 07 A1 20
            // gives 500000. A tempo of zero is not recorded.
            if (type == 0x51 && length == 3) {
                const std::uint32_t tempo = static_cast<std::uint32_t>(data[0]) << 16 |
                                            static_cast<std::uint32_t>(data[1]) << 8 | data[2];
                if (tempo > 0)
                    summary.tempos.emplace_back(tick, tempo);
            } else if (type == 0x58 && length >= 1 && !sawTimeSignature && data[0] > 0) {
                summary.beatsPerMeasure = data[0];
                sawTimeSignature = true;
            }
            runningStatus = 0;
        } else if (status == 0xF0 || status == 0xF7) {
            std::uint32_t length = 0;
            if (!reader.VarLen(length) || !reader.Skip(length))
                return false;
            runningStatus = 0;
        } else {
            // Number of data bytes already consumed by reading the status position: 1 under
            // running status, else 0.
            std::size_t dataBytes = 0;
            if (status & 0x80u) {
                if (status >= 0xF0) // system messages other than sysex have no place in a file
                    return false;
                runningStatus = status;
            } else {
                if (!runningStatus)
                    return false;
                dataBytes = 1; // the byte read was the first data byte
                status = runningStatus;
            }
            const std::uint8_t kind = status & 0xF0u;
            // Program change and channel pressure have one data byte, every other channel message
            // two. A note-on under running status therefore skips 2 - 1 = 1 more byte.
            const std::size_t needed = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            if (!reader.Skip(needed - dataBytes))
                return false;
        }
    }
    // A track must close with its end-of-track event.
    return false;
}

} // namespace

// With changes (0, 500000) and (960, 400000), tick 959 gives 500000 and tick 960 gives 400000.
std::uint32_t MidiSummary::TempoAt(std::uint64_t tick) const
{
    // Parse keeps the changes sorted by tick; of several at one tick the last counts.
    std::uint32_t tempo = DefaultTempo;
    for (const auto& [at, value] : tempos) {
        if (at > tick)
            break;
        tempo = value;
    }
    return tempo;
}

std::optional<MidiSummary> CMidiFile::Parse(std::span<const std::uint8_t> bytes)
{
    ByteReader reader(bytes);
    std::uint32_t id = 0;
    std::uint32_t headerSize = 0;
    if (!reader.BigEndian(4, id) || id != 0x4D546864 /* MThd */ ||
        !reader.BigEndian(4, headerSize) || headerSize < 6 || reader.Left() < headerSize)
        return std::nullopt;
    std::uint32_t format = 0;
    std::uint32_t tracks = 0;
    std::uint32_t division = 0;
    // These reads and the Skip cannot fail: Left() >= headerSize >= 6 was checked above.
    reader.BigEndian(2, format);
    reader.BigEndian(2, tracks);
    reader.BigEndian(2, division);
    reader.Skip(headerSize - 6);
    // SMPTE time bases (top bit set) are not played.
    if (format > 2 || tracks == 0 || (format == 0 && tracks != 1) || division == 0 ||
        (division & 0x8000u))
        return std::nullopt;

    MidiSummary summary;
    summary.format = static_cast<std::uint16_t>(format);
    summary.tracks = static_cast<std::uint16_t>(tracks);
    summary.ticksPerQuarter = static_cast<std::uint16_t>(division);
    bool sawTimeSignature = false;
    std::uint32_t found = 0;
    // Only MTrk chunks count toward the header's track count. Running out of bytes before that
    // many tracks are found fails the whole parse.
    while (found < tracks) {
        std::uint32_t length = 0;
        if (!reader.BigEndian(4, id) || !reader.BigEndian(4, length) || reader.Left() < length)
            return std::nullopt;
        auto chunk = reader.Take(length);
        if (id != 0x4D54726B /* MTrk */)
            continue; // chunks of unknown kinds are skipped
        if (!ParseTrack(chunk, summary, sawTimeSignature))
            return std::nullopt;
        ++found;
    }
    // Changes from different tracks are merged by tick. Because the sort is stable, changes at one
    // tick keep their file order, and TempoAt then takes the last of them.
    std::stable_sort(summary.tempos.begin(), summary.tempos.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return summary;
}

// Reads into a buffer one byte larger than MaxFileSize, so a file that is too big shows up as
// gcount reaching MaxFileSize + 1. An empty file gives nothing as well.
std::optional<std::vector<std::uint8_t>> CMidiFile::ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return std::nullopt;
    std::vector<std::uint8_t> bytes(MaxFileSize + 1);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::streamsize got = file.gcount();
    if (got <= 0 || static_cast<std::size_t>(got) > MaxFileSize)
        return std::nullopt;
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}
