#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Builders of small wave and MIDI files for the audio tests.
using Bytes = std::vector<std::uint8_t>;

void PutLe16(Bytes& out, std::uint16_t value);
void PutLe32(Bytes& out, std::uint32_t value);
void PutText(Bytes& out, const std::string& text);

// A chunk: id, little-endian size (given, or the body's), body, pad byte.
Bytes Chunk(const std::string& id, const Bytes& body, std::int64_t declaredSize = -1);
// The 16 bytes of a PCM format record, optionally followed by more.
Bytes FormatBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                 const Bytes& tail = {});
// "RIFF" <size> "WAVE" and the chunks.
Bytes Riff(const std::vector<Bytes>& chunks, const std::string& form = "WAVE");
// A playable PCM wave file: `frames` frames of a square wave.
Bytes PcmWave(std::uint16_t channels, std::uint16_t bits, std::uint32_t rate, std::uint32_t frames);

// A format 0 MIDI file with one track of the given events (without end of track).
Bytes MidiFile(std::uint16_t division, const Bytes& events, bool endOfTrack = true);
// A short tune: `beats` quarter notes at `bpm`, ticks per quarter 96.
Bytes ShortTune(int beats, int bpm);

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes);
Bytes ReadBytes(const std::filesystem::path& path);
