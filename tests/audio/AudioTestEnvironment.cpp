// Linked into every audio test binary: before any test runs, points the
// tests at the source tree's data and at OpenAL's silent output, unless the
// test command already set them. The audio tests must never need a sound card
// even when run by hand.
#include <cstdlib>

namespace {

struct AudioTestEnvironment
{
    AudioTestEnvironment()
    {
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("DISCORA_DATA", DISCORA_TEST_SOURCE_DIR "/data", 0);
        setenv("DISCORA_SOURCE_DIR", DISCORA_TEST_SOURCE_DIR, 0);
    }
};

const AudioTestEnvironment environment;

} // namespace

// OpenAL Soft's mixer and FluidSynth's OpenMP SoundFont loader are not built
// for ThreadSanitizer: it sees their memory copies but not the atomics that
// order them. Reports raised from inside those libraries are theirs, not ours;
// races in our own code are still reported.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libopenal.so.1\n"
           "called_from_lib:libgomp.so.1\n"
           "called_from_lib:libfluidsynth.so.3\n";
}
