// The service's own protocol: frames, handshake and every decoder over
// hostile bytes. Qt-free, so the sanitizer builds run it too.
#include "WireExercise.h"

#include "net/session/WireFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using wire::Bytes;
using wire::FrameReader;
using wire::FrameType;

// Holds the frames a stream yielded, in order, and whether reading stopped on a Malformed status.
struct Read
{
    std::vector<wire::Frame> frames;
    bool malformed = false;
};

// Feeds a stream in pieces of the given size.
Read ReadStream(const Bytes& stream, std::size_t piece)
{
    Read read;
    FrameReader reader;
    std::size_t at = 0;
    while (at < stream.size()) {
        // Each feed is the least of the piece size, what the reader still wants and what is left.
        // Going past Wanted() would itself be reported as Malformed.
        const auto take = std::min({piece, reader.Wanted(), stream.size() - at});
        const auto status = reader.Feed(std::span(stream).subspan(at, take));
        at += take;
        if (status == FrameReader::Status::Malformed) {
            read.malformed = true;
            break;
        }
        if (status == FrameReader::Status::Ready)
            read.frames.push_back(reader.Take());
    }
    return read;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The third frame carries MaxFrameBytes - 1 body bytes, the largest body accepted; a body of
// MaxFrameBytes is refused in the next test.
TEST(WireFormat, FramesSurviveAnySplitOfTheStream)
{
    wire::Hello hello;
    hello.application[0] = 0xAB;
    const Bytes big(wire::MaxFrameBytes - 1, 0x5A);
    const auto stream =
        Concat({wire::EncodeFrame(FrameType::Hello, wire::EncodeHello(hello)),
                wire::EncodeFrame(FrameType::Ping, {}), wire::EncodeFrame(FrameType::Data, big)});
    // Pieces range from single bytes, which split even the 4-byte length prefix, to 1 MiB, which
    // takes the stream in one feed. This way every header and body boundary is crossed somewhere.
    for (const std::size_t piece : {1u, 2u, 3u, 5u, 4096u, 1u << 20}) {
        const auto read = ReadStream(stream, piece);
        ASSERT_FALSE(read.malformed) << piece;
        ASSERT_EQ(read.frames.size(), 3u) << piece;
        EXPECT_EQ(read.frames[0].type, FrameType::Hello);
        wire::Hello back;
        ASSERT_TRUE(wire::DecodeHello(read.frames[0].body, back));
        EXPECT_EQ(back.application, hello.application);
        EXPECT_TRUE(read.frames[1].body.empty());
        EXPECT_EQ(read.frames[2].body, big);
    }
}

// Each stream must be refused on its length prefix alone, with no frame produced. The "2^32-1"
// case brings only one body byte, so refusal cannot depend on waiting for the body. The ASCII
// bytes are read as a length outside the limit.
TEST(WireFormat, LengthsOutsideTheLimitAreRefusedBeforeAnythingIsBuffered)
{
    const std::vector<std::pair<std::string, Bytes>> cases{
        {"zero", {0, 0, 0, 0}},
        {"2^32-1", {0xff, 0xff, 0xff, 0xff, 1}},
        {"one above the maximum",
         wire::EncodeFrame(FrameType::Data, Bytes(wire::MaxFrameBytes, 0))},
        {"ascii text", {'G', 'E', 'T', ' ', '/'}},
    };
    for (const auto& [name, bytes] : cases) {
        const auto read = ReadStream(bytes, 4096);
        EXPECT_TRUE(read.malformed) << name;
        EXPECT_TRUE(read.frames.empty()) << name;
    }
    FrameReader reader;
    // A fresh reader asks for exactly the 4 bytes of the length prefix.
    EXPECT_EQ(reader.Wanted(), 4u);
    const Bytes five(5, 1);
    EXPECT_EQ(reader.Feed(five), FrameReader::Status::Malformed); // more than it asked for
}

// For each frame type, the full body decodes, every strict prefix is refused, and one extra
// trailing zero is refused. Decoders therefore demand the exact length.
TEST(WireFormat, EveryDecoderRefusesCutAndPaddedBodies)
{
    wire::SessionDesc desc;
    desc.name = std::string(wire::MaxNameBytes, 'n');
    desc.tcpPort = 28001;
    // Filled member by member: GCC 12 at -O3 takes the nested braces for a
    // read of an uninitialised string.
    wire::Accepted accepted;
    accepted.self = {5, 0, "Me"};
    accepted.others = {{2, 0x100, "Host"}, {3, 0x200, "Watcher"}};
    wire::Hello hello;
    hello.purpose = wire::Purpose::Query;
    const std::vector<std::pair<FrameType, Bytes>> bodies{
        {FrameType::Hello, wire::EncodeHello(hello)},
        {FrameType::Welcome, wire::EncodeSessionDesc(desc)},
        {FrameType::Refuse, wire::EncodeWord(7)},
        {FrameType::CreatePlayer, wire::EncodeCreatePlayer(0x200, "Spectator")},
        {FrameType::PlayerAccepted, wire::EncodeAccepted(accepted)},
        {FrameType::PlayerAdded, wire::EncodePlayer({9, 0, "New"})},
    };
    for (const auto& [type, body] : bodies) {
        EXPECT_TRUE(wire::DecodeAnyFrame({type, body})) << int(type);
        for (std::size_t cut = 0; cut < body.size(); ++cut)
            EXPECT_FALSE(wire::DecodeAnyFrame({type, Bytes(body.begin(), body.begin() + cut)}))
                << int(type) << " " << cut;
        auto padded = body;
        padded.push_back(0);
        EXPECT_FALSE(wire::DecodeAnyFrame({type, padded})) << int(type);
    }
    // Checks that a roster entry keeps its own flags and name through an encode and decode.
    wire::Accepted back;
    ASSERT_TRUE(wire::DecodeAccepted(wire::EncodeAccepted(accepted), back));
    ASSERT_EQ(back.others.size(), 2u);
    EXPECT_EQ(back.others[1].name, "Watcher");
    EXPECT_EQ(back.others[1].flags, 0x200u);
    // A Ping must have an empty body, and an unknown type such as 99 is refused.
    EXPECT_FALSE(wire::DecodeAnyFrame({FrameType::Ping, {1}}));
    EXPECT_FALSE(wire::DecodeAnyFrame({static_cast<FrameType>(99), {}}));
}

TEST(WireFormat, NamesThatAreTooLongOrHoldANulAreRefused)
{
    struct Case
    {
        std::string name;
        Bytes body;
    };
    // Builds a create-player body: a 4-byte flags word of 0, a 16-bit little-endian name length,
    // then that many fill bytes.
    auto player = [](std::uint16_t length, std::uint8_t fill) {
        Bytes body = wire::EncodeWord(0);
        body.push_back(static_cast<std::uint8_t>(length));
        body.push_back(static_cast<std::uint8_t>(length >> 8));
        body.insert(body.end(), length, fill);
        return body;
    };
    // A 32-byte name is refused, as is a length of 200 with only one byte present, a NUL inside
    // the name, and a length of 65535.
    const std::vector<Case> cases{
        {"32 bytes", player(32, 'x')},
        {"length beyond the body", Bytes{0, 0, 0, 0, 200, 0, 'a'}},
        {"a NUL inside", player(3, 0)},
        {"65535 announced", player(0xffff, 'x')},
    };
    for (const auto& c : cases) {
        std::uint32_t flags = 0;
        std::string name;
        EXPECT_FALSE(wire::DecodeCreatePlayer(c.body, flags, name)) << c.name;
    }
    // A roster claiming more entries than any session holds.
    Bytes roster = wire::EncodePlayer({1, 0, "a"});
    // The entry count 0xffffffff after one player must be refused rather than trusted.
    const auto huge = wire::EncodeWord(0xffffffff);
    roster.insert(roster.end(), huge.begin(), huge.end());
    wire::Accepted accepted;
    EXPECT_FALSE(wire::DecodeAccepted(roster, accepted));
}

// A discovery answer, even with the longest name, is no larger than the query it answers, so a
// reply never sends back more bytes than arrived.
TEST(WireFormat, SearchAnswersAreNeverLargerThanTheSearch)
{
    wire::Guid app{};
    app[15] = 1;
    const auto query = wire::EncodeQuery(app, 77);
    EXPECT_EQ(query.size(), wire::QuerySize);
    wire::Guid seen{};
    std::uint32_t nonce = 0;
    ASSERT_TRUE(wire::DecodeQuery(query, seen, nonce));
    EXPECT_EQ(seen, app);
    EXPECT_EQ(nonce, 77u);
    // One byte short of QuerySize is refused.
    EXPECT_FALSE(wire::DecodeQuery(std::span(query).first(wire::QuerySize - 1), seen, nonce));

    wire::SessionDesc longest;
    longest.name = std::string(wire::MaxNameBytes, 'x');
    const auto answer = wire::EncodeAnswer(77, longest);
    EXPECT_LE(answer.size(), query.size());
    wire::SessionDesc back;
    ASSERT_TRUE(wire::DecodeAnswer(answer, nonce, back));
    EXPECT_EQ(back.name, longest.name);
    // A query's bytes are not taken as an answer.
    EXPECT_FALSE(wire::DecodeAnswer(query, nonce, back));
}

// Every input the fuzzer kept goes through the same entry point again here.
TEST(WireFormat, ReplaysTheFuzzCorpus)
{
    const char* source = std::getenv("DISCORA_SOURCE_DIR");
    // DISCORA_SOURCE_DIR must be set by whoever runs the tests; without it the test fails here.
    ASSERT_NE(source, nullptr);
    const auto corpus = std::filesystem::path(source) / "tests/net/session/wire-corpus";
    int files = 0;
    int frames = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        // Entries that are not regular files, such as folders, are skipped.
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        frames += ExerciseWireDecoder(bytes.data(), bytes.size());
        ++files;
    }
    // Both counts must be positive, so an empty corpus or one with no whole frame fails.
    EXPECT_GT(files, 0);
    EXPECT_GT(frames, 0);
}

} // namespace
