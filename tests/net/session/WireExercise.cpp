/*
 * Runs arbitrary bytes through the session wire decoders in two ways. First the whole input is
 * tried as a discovery query and as an answer. Then the first byte picks a piece size, and the
 * remaining bytes are fed to a FrameReader piece by piece, with each completed frame passed to
 * DecodeAnyFrame. Decoder results are discarded. The count of complete frames is returned so the
 * corpus replay can confirm the corpus holds real frames.
 */
#include "WireExercise.h"

#include "net/session/WireFormat.h"

#include <algorithm>

int ExerciseWireDecoder(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> all(data, size);
    wire::Guid application{};
    std::uint32_t nonce = 0;
    wire::SessionDesc desc;
    (void)wire::DecodeQuery(all, application, nonce);
    (void)wire::DecodeAnswer(all, nonce, desc);
    if (size == 0)
        return 0;

    // Piece sizes run from 1 to 17; a first byte of 20 gives 20 % 17 + 1 = 4.
    const std::size_t piece = std::size_t(data[0] % 17) + 1;
    auto stream = all.subspan(1);
    wire::FrameReader reader;
    int frames = 0;
    while (!stream.empty()) {
        // A feed never exceeds reader.Wanted(), because the reader reports Malformed when given
        // more than it asked for.
        const auto take = std::min({piece, reader.Wanted(), stream.size()});
        const auto status = reader.Feed(stream.first(take));
        stream = stream.subspan(take);
        // Nothing more of the stream is fed once a frame is malformed.
        if (status == wire::FrameReader::Status::Malformed)
            break;
        if (status == wire::FrameReader::Status::Ready) {
            (void)wire::DecodeAnyFrame(reader.Take());
            ++frames;
        }
    }
    return frames;
}
