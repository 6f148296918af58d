/*
 * Looks up data built into the program by type and name, both compared without regard to case. A
 * match gives a span over its bytes and no match gives nothing. The table holds one entry, the
 * credits MIDI data.
 */
#include "audio/ProgramResources.h"

#include "settings/TextCase.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

// Written at build time from data/Music/Credits.mid.
extern const std::uint8_t CreditsMidiData[];
extern const std::size_t CreditsMidiDataSize;

namespace {

struct ProgramResource
{
    std::string_view type;
    std::string_view name;
    const std::uint8_t* data;
    // Read through a pointer at lookup time, so the size comes from the extern object when it is
    // used rather than when this table is initialised.
    const std::size_t* size;
};

const ProgramResource resources[] = {
    {CreditsMusicType, CreditsMusicName, CreditsMidiData, &CreditsMidiDataSize},
};

} // namespace

std::optional<std::span<const std::uint8_t>> FindProgramResource(std::string_view type,
                                                                 std::string_view name)
{
    for (const auto& resource : resources) {
        if (EqualNoCase(resource.type, type) && EqualNoCase(resource.name, name))
            return std::span<const std::uint8_t>(resource.data, *resource.size);
    }
    return std::nullopt;
}
