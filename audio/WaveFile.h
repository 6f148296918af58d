#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// The format record of a wave file: the 18-byte WAVEFORMATEX fields and, for
// formats other than PCM, the extra format bytes that follow them.
struct WaveFormat
{
    static constexpr std::uint16_t TagPcm = 1;

    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;
    std::vector<std::uint8_t> extra;
};

// A chunk of a RIFF file as the reader walks it.
struct ChunkInfo
{
    std::uint32_t id = 0;
    std::uint32_t size = 0; // of the data chunk: the bytes not yet read
    std::uint32_t formType = 0;
    std::uint64_t dataOffset = 0;
    std::uint32_t flags = 0;
};

// Reads the PCM data of a RIFF/WAVE file. Every read is bounded by the file:
// a truncated, empty or garbage file makes Open or Read fail, never more.
class WaveFile
{
public:
    WaveFile() = default;
    ~WaveFile() = default;
    WaveFile(const WaveFile&) = delete;
    WaveFile& operator=(const WaveFile&) = delete;

    bool Open(const std::filesystem::path& path);
    // The same reading over bytes in memory (used for checking the reader).
    bool OpenMemory(std::span<const std::uint8_t> bytes);
    // Copies up to `count` bytes of wave data; false when the file ends early.
    bool Read(std::uint32_t count, std::uint8_t* destination, std::uint32_t& read);
    bool Rewind();
    void Close();

    bool IsOpen() const { return stream != nullptr; }
    // The format record, absent until a file is open.
    const std::optional<WaveFormat>& Format() const { return format; }
    // The size of the data chunk as the file gives it.
    std::uint32_t DataSize() const { return dataSize; }
    // How many bytes of the data chunk the file really holds.
    std::uint64_t DataBytesPresent() const;

private:
    bool OpenStream(std::unique_ptr<std::istream> source);
    bool Parse();
    bool FindChunk(std::uint32_t id, std::uint64_t from, std::uint64_t end, ChunkInfo& chunk);
    bool ReadAt(std::uint64_t offset, void* destination, std::size_t count);

    std::optional<WaveFormat> format;
    std::unique_ptr<std::istream> stream;
    ChunkInfo dataChunk;
    ChunkInfo riffChunk;
    std::uint32_t dataSize = 0;
    std::uint64_t fileSize = 0;
};
