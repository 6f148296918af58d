// libFuzzer target for the session service's frame reader and decoders:
//   fuzz_session_wire -jobs=1 tests/net/session/wire-corpus
#include "WireExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ExerciseWireDecoder(data, size);
    return 0;
}
