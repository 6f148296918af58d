/*
 * Opens a byte buffer as a wave file, checks that the data size the reader reports fits within the
 * buffer, then reads the data twice in 4096-byte pieces with a rewind between. It aborts when a
 * pass reads more than the reported data size or when the two passes differ.
 */
#include "WaveReaderExercise.h"

#include "audio/WaveFile.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

long long ExerciseWaveReader(const std::uint8_t* data, std::size_t size)
{
    WaveFile wave;
    if (!wave.OpenMemory(std::span<const std::uint8_t>(data, size)))
        return -1;
    // Never more than the file holds, whatever the data chunk claims.
    const auto present = wave.DataBytesPresent();
    if (present > size)
        std::abort();
    std::vector<std::uint8_t> piece(4096);
    long long total = 0;
    for (int pass = 0; pass < 2; ++pass) {
        long long read = 0;
        std::uint32_t got = 0;
        // The loop stops when Read fails or returns no bytes, so the bytes of a final failing call
        // are counted on the next line.
        while (wave.Read(static_cast<std::uint32_t>(piece.size()), piece.data(), got) && got > 0)
            read += got;
        read += got;
        if (read > static_cast<long long>(wave.DataSize()))
            std::abort();
        if (pass == 0)
            total = read;
        else if (read != total) // a rewind gives the same data again
            std::abort();
        // Rewinding after the second pass as well leaves the reader back at the start of the data.
        wave.Rewind();
    }
    return total;
}
