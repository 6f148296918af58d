#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The resources built into the program, found by type and name without regard
// to case, as the game's own executable module held them.
std::optional<std::span<const std::uint8_t>> FindProgramResource(std::string_view type,
                                                                 std::string_view name);

// The credits tune: a Standard MIDI File kept as a resource of type "MIDI".
inline constexpr std::string_view CreditsMusicType = "MIDI";
inline constexpr std::string_view CreditsMusicName = "CREDITS";
inline constexpr std::string_view CreditsMusicFile = "Credits.mid";
