#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// The credits tune: a Standard MIDI File (format 1) of 32 bars at 128 beats
// per minute, exactly one minute, whose last bar leads back into the first so
// that it loops without a seam.
namespace TuneWriter {

std::vector<std::uint8_t> CreditsTune();
bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

} // namespace TuneWriter
