// libFuzzer: every decoder of the game's messages over arbitrary bytes. A
// decoder never reads past the bytes, and what it accepts encodes back to a
// message that decodes to the same again.
#include "net/messages/NetMessages.h"

#include <cstdlib>
#include <span>

namespace {

template <typename Decode, typename Encode>
void RoundTrip(std::span<const uint8_t> bytes, Decode decode, Encode encode)
{
    const auto first = decode(bytes);
    if (!first)
        return;
    const auto again = encode(*first);
    const auto second = decode(again);
    if (!second || encode(*second) != again)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    RoundTrip(bytes, DecodeMove, EncodeMove);
    RoundTrip(bytes, DecodeStartGame, EncodeStartGame);
    RoundTrip(bytes, DecodeReady, EncodeReady);
    RoundTrip(bytes, DecodePlayerHello, EncodePlayerHello);
    RoundTrip(bytes, DecodeNameRejected, EncodeNameRejected);
    RoundTrip(bytes, DecodeSpectatorSetup, EncodeSpectatorSetup);
    RoundTrip(bytes, DecodePosition, EncodePosition);
    RoundTrip(bytes, DecodePlayerListBegin, EncodePlayerListBegin);
    RoundTrip(bytes, DecodePlayerListEntry, EncodePlayerListEntry);
    RoundTrip(bytes, DecodeVersionInfo, EncodeVersionInfo);
    return 0;
}
