/*
 * Feeds one byte buffer to each message decoder in turn. For every decoder that accepts it, the
 * result is encoded, decoded again and re-encoded, and the process aborts unless both encodings
 * match. The sum counts the decoders that accepted.
 */
#include "NetMessagesExercise.h"

#include "net/messages/NetMessages.h"

#include <cstdlib>
#include <span>

namespace {

template <typename Decode, typename Encode>
int RoundTrip(std::span<const uint8_t> bytes, Decode decode, Encode encode)
{
    const auto first = decode(bytes);
    if (!first)
        return 0;
    // The first encoding is the reference, not the input, because an accepted input may hold bytes
    // the encoder rewrites: decoders accept a zero word at offset 4, where encoders write 2.
    const auto again = encode(*first);
    const auto second = decode(again);
    if (!second || encode(*second) != again)
        std::abort();
    return 1;
}

} // namespace

int ExerciseNetMessageDecoders(const std::uint8_t* data, std::size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    return RoundTrip(bytes, DecodeMove, EncodeMove) +
           RoundTrip(bytes, DecodeStartGame, EncodeStartGame) +
           RoundTrip(bytes, DecodeReady, EncodeReady) +
           RoundTrip(bytes, DecodePlayerHello, EncodePlayerHello) +
           RoundTrip(bytes, DecodeNameRejected, EncodeNameRejected) +
           RoundTrip(bytes, DecodeSpectatorSetup, EncodeSpectatorSetup) +
           RoundTrip(bytes, DecodePosition, EncodePosition) +
           RoundTrip(bytes, DecodePlayerListBegin, EncodePlayerListBegin) +
           RoundTrip(bytes, DecodePlayerListEntry, EncodePlayerListEntry) +
           RoundTrip(bytes, DecodeVersionInfo, EncodeVersionInfo);
}
