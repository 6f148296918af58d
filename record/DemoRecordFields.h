#pragma once

#include "Game/DemoRecord.h"

#include <cstddef>
#include <cstdint>
#include <span>

// The 524-byte block of a game's moves, as the saved game and the demo files
// hold it: move count, 64 pairs (x, y), first side, playback index.
constexpr std::size_t DemoRecordSize = 524;

void EncodeDemoRecord(const DemoRecord& demo, std::span<uint8_t, DemoRecordSize> block);
DemoRecord DecodeDemoRecord(std::span<const uint8_t, DemoRecordSize> block);
