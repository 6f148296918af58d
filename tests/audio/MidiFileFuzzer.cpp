// libFuzzer target for the MIDI file check that guards the synthesiser:
//   fuzz_midi_file -jobs=1 tests/audio/midi-corpus
#include "audio/MidiFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto summary = CMidiFile::Parse(std::span<const std::uint8_t>(data, size));
    // A file that passes has a time base and at least one track.
    if (summary && (summary->ticksPerQuarter == 0 || summary->tracks == 0))
        std::abort();
    return 0;
}
