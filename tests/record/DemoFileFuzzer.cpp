// libFuzzer target for the demo-file reader:
//   fuzz_demo_file -jobs=1 tests/record/demo-corpus
#include "DemoReaderExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ExerciseDemoReader(data, size);
    return 0;
}
