#pragma once

#include <cstddef>
#include <cstdint>

// Reads bytes as a demo file the way the window and discora-demo do, and
// aborts if what the reader accepted is not a sound game: more than 60 moves,
// a side outside 0..1, or a record that does not encode back the same.
// Returns whether the file was accepted. Shared by the fuzzer and the test
// that replays its corpus.
bool ExerciseDemoReader(const std::uint8_t* data, std::size_t size);
