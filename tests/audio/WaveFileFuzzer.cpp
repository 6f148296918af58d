// libFuzzer target for the wave reader:
//   fuzz_wave_file -jobs=1 tests/audio/wave-corpus
#include "WaveReaderExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ExerciseWaveReader(data, size);
    return 0;
}
