#pragma once

#include <cstddef>
#include <cstdint>

// Runs the wave reader over bytes the way CDirectSound uses it: open, read
// the whole data in pieces, rewind, read again. Returns the bytes read the
// first time, or -1 when the file does not open. Shared by the fuzzer and the
// test that replays its corpus.
long long ExerciseWaveReader(const std::uint8_t* data, std::size_t size);
