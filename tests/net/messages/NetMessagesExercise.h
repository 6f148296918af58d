#pragma once

#include <cstddef>
#include <cstdint>

// Runs bytes through every decoder of the game's messages, as a copy reads
// what a peer sent, and aborts if a decoder accepts something that does not
// encode back to a message decoding the same. Returns how many decoders
// accepted the bytes. Shared by the fuzzer and the test that replays its
// corpus.
int ExerciseNetMessageDecoders(const std::uint8_t* data, std::size_t size);
