// libFuzzer target for the decoders of the game's messages:
//   fuzz_net_messages -jobs=1 tests/net/messages/message-corpus
#include "NetMessagesExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ExerciseNetMessageDecoders(data, size);
    return 0;
}
