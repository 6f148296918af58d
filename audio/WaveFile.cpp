/*
 * Reads the PCM data of a RIFF/WAVE file, from disk or from bytes in memory, through one owned
 * stream. OpenStream measures the stream's size. Parse checks the RIFF header, finds the "fmt "
 * and "data" chunks, and leaves the stream at the first data byte. Read then copies data in order,
 * counting down the bytes left in dataChunk.size, and Rewind starts it over. Every header read
 * goes through ReadAt, which refuses anything past the measured size, and a failed parse closes
 * the object.
 */
#include "audio/WaveFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The first character goes into the lowest byte, so the constant equals Le32 of the four bytes as
// the file stores them: a header starting "RIFF" compares equal to IdRiff.
constexpr std::uint32_t FourCC(char a, char b, char c, char d)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24;
}

constexpr std::uint32_t IdRiff = FourCC('R', 'I', 'F', 'F');
constexpr std::uint32_t IdWave = FourCC('W', 'A', 'V', 'E');
constexpr std::uint32_t IdFmt = FourCC('f', 'm', 't', ' ');
constexpr std::uint32_t IdData = FourCC('d', 'a', 't', 'a');

constexpr std::size_t ChunkHeaderSize = 8;
constexpr std::size_t PcmFormatSize = 16;

std::uint16_t Le16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t Le32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

} // namespace

bool WaveFile::Open(const std::filesystem::path& path)
{
    // Closing first means a failed open of a reused object keeps nothing of the previous file.
    Close();
    auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!file->is_open())
        return false;
    return OpenStream(std::move(file));
}

bool WaveFile::OpenMemory(std::span<const std::uint8_t> bytes)
{
    Close();
    // The string constructor copies the bytes, so the span need not outlive this call.
    auto memory = std::make_unique<std::istringstream>(
        std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), std::ios::binary);
    return OpenStream(std::move(memory));
}

bool WaveFile::OpenStream(std::unique_ptr<std::istream> source)
{
    stream = std::move(source);
    stream->seekg(0, std::ios::end);
    const std::streamoff end = stream->tellg();
    // A failed tellg yields -1, which leaves fileSize at 0, so every ReadAt and therefore Parse
    // fails; clear drops error flags set while measuring.
    fileSize = end > 0 ? static_cast<std::uint64_t>(end) : 0;
    stream->clear();
    if (!Parse()) {
        Close();
        return false;
    }
    return true;
}

bool WaveFile::Parse()
{
    std::uint8_t header[12];
    if (!ReadAt(0, header, sizeof header))
        return false;
    // The 12 header bytes are id, declared size and form type; the RIFF data starts at byte 8, so
    // chunks begin at 12 and end at 8 plus the declared size.
    riffChunk = {Le32(header), Le32(header + 4), Le32(header + 8), ChunkHeaderSize, 0};
    if (riffChunk.id != IdRiff || riffChunk.formType != IdWave)
        return false;
    // Chunks are looked for just past the form type and never past the RIFF chunk.
    const std::uint64_t firstChunk = riffChunk.dataOffset + 4;
    const std::uint64_t riffEnd = riffChunk.dataOffset + riffChunk.size;

    ChunkInfo fmt;
    if (!FindChunk(IdFmt, firstChunk, riffEnd, fmt) || fmt.size < PcmFormatSize)
        return false;
    std::uint8_t pcm[PcmFormatSize];
    if (!ReadAt(fmt.dataOffset, pcm, sizeof pcm))
        return false;
    WaveFormat read;
    read.formatTag = Le16(pcm);
    read.channels = Le16(pcm + 2);
    read.samplesPerSec = Le32(pcm + 4);
    read.avgBytesPerSec = Le32(pcm + 8);
    read.blockAlign = Le16(pcm + 12);
    read.bitsPerSample = Le16(pcm + 14);
    if (read.formatTag != WaveFormat::TagPcm && fmt.size > PcmFormatSize) {
        // The extra bytes must lie inside "fmt "; a chunk of exactly 16 bytes has none.
        std::uint8_t extraSize[2];
        if (fmt.size < PcmFormatSize + 2 || !ReadAt(fmt.dataOffset + PcmFormatSize, extraSize, 2))
            return false;
        read.extraSize = Le16(extraSize);
        // For example, a 20-byte "fmt " declaring 4 extra bytes needs 16 + 2 + 4 = 22 and is
        // rejected.
        if (PcmFormatSize + 2 + read.extraSize > fmt.size)
            return false;
        read.extra.resize(read.extraSize);
        if (read.extraSize > 0 &&
            !ReadAt(fmt.dataOffset + PcmFormatSize + 2, read.extra.data(), read.extraSize))
            return false;
    }
    // The format is stored only after every check has passed.
    format = std::move(read);

    if (!FindChunk(IdData, firstChunk, riffEnd, dataChunk))
        return false;
    dataSize = dataChunk.size;
    // Ending with Rewind leaves the stream at the data chunk's first byte with the full declared
    // size still to read.
    return Rewind();
}

bool WaveFile::FindChunk(std::uint32_t id, std::uint64_t from, std::uint64_t end, ChunkInfo& chunk)
{
    std::uint64_t offset = from;
    // The walk stops once a whole header no longer fits before the end; a 5-byte chunk at offset
    // 12 puts the next header at 12 + 8 + 5 + 1 = 26.
    while (offset + ChunkHeaderSize <= end) {
        std::uint8_t header[ChunkHeaderSize];
        if (!ReadAt(offset, header, sizeof header))
            return false;
        const std::uint32_t size = Le32(header + 4);
        if (Le32(header) == id) {
            chunk = {id, size, 0, offset + ChunkHeaderSize, 0};
            return true;
        }
        // Chunks are padded to an even size.
        offset += ChunkHeaderSize + size + (size & 1u);
    }
    return false;
}

bool WaveFile::ReadAt(std::uint64_t offset, void* destination, std::size_t count)
{
    // Comparing count with fileSize - offset avoids overflow in offset + count; such reads are
    // refused, not shortened.
    if (!stream || offset > fileSize || count > fileSize - offset)
        return false;
    stream->clear();
    stream->seekg(static_cast<std::streamoff>(offset));
    stream->read(static_cast<char*>(destination), static_cast<std::streamsize>(count));
    return stream->gcount() == static_cast<std::streamsize>(count);
}

std::uint64_t WaveFile::DataBytesPresent() const
{
    if (!stream || dataChunk.dataOffset >= fileSize)
        return 0;
    // For example, a declared size of 1000 with 400 bytes after the data offset gives 400.
    return std::min<std::uint64_t>(dataSize, fileSize - dataChunk.dataOffset);
}

bool WaveFile::Read(std::uint32_t count, std::uint8_t* destination, std::uint32_t& read)
{
    read = 0;
    if (!stream)
        return false;
    // With 40 bytes left and count 100, this reads 40 and returns true; only a short read from the
    // stream returns false, with read holding the partial count.
    const std::uint32_t wanted = std::min(count, dataChunk.size);
    if (wanted == 0)
        return true;
    stream->read(reinterpret_cast<char*>(destination), static_cast<std::streamsize>(wanted));
    const auto got = static_cast<std::uint32_t>(std::max<std::streamsize>(stream->gcount(), 0));
    dataChunk.size -= got;
    read = got;
    return got == wanted;
}

bool WaveFile::Rewind()
{
    if (!stream)
        return false;
    stream->clear();
    stream->seekg(static_cast<std::streamoff>(dataChunk.dataOffset));
    // This restores the count of unread bytes together with the position.
    dataChunk.size = dataSize;
    return static_cast<bool>(*stream);
}

void WaveFile::Close()
{
    stream.reset();
    format.reset();
    dataChunk = {};
    riffChunk = {};
    dataSize = 0;
    fileSize = 0;
}
