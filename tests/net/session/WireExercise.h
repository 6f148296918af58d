#pragma once

#include <cstddef>
#include <cstdint>

// Drives the frame reader and every decoder of the service's protocol over
// arbitrary bytes: the stream cut into pieces of a size the first byte picks,
// each frame decoded as its type, and the whole as a discovery datagram.
// Returns how many whole frames were read.
int ExerciseWireDecoder(const std::uint8_t* data, std::size_t size);
