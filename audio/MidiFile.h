#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

// What the music player needs to know of a Standard MIDI File before it
// plays it. Reading is bounded by the bytes given; anything that is not a
// well-formed file of format 0, 1 or 2 with a metrical time base is refused.
struct MidiSummary
{
    std::uint16_t format = 0;
    std::uint16_t tracks = 0;
    std::uint16_t ticksPerQuarter = 0;
    // The end of the longest track, in the file's ticks.
    std::uint64_t lengthTicks = 0;
    // Tempo changes in order: (tick, microseconds per quarter note).
    std::vector<std::pair<std::uint64_t, std::uint32_t>> tempos;
    // The beats of a measure, from the first time signature (4 without one).
    std::uint8_t beatsPerMeasure = 4;

    // Microseconds per quarter note in effect at a tick (120 bpm without a tempo event).
    std::uint32_t TempoAt(std::uint64_t tick) const;
};

class CMidiFile
{
public:
    // The largest file the player takes; a credits tune is a few kilobytes.
    static constexpr std::size_t MaxFileSize = 4 * 1024 * 1024;

    static std::optional<MidiSummary> Parse(std::span<const std::uint8_t> bytes);
    // Reads at most MaxFileSize bytes; nothing for a missing, unreadable or larger file.
    static std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& path);
};
