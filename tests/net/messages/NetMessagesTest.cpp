/*
 * These tests pin down the message codec: the size each type word maps to, the offset of every
 * encoded field, and that decoders read back what encoders write. They also cover the sizes, type
 * words, values and unterminated or overlong texts that decoders refuse or trim. Expected and
 * Header build reference byte images by hand, apart from the encoders. Decoders maps each message
 * type to a yes/no check so the refusal tests can loop over all types. The last test replays each
 * stored fuzz input through the shared exercise routine, which aborts on any round-trip mismatch.
 */
#include "NetMessagesExercise.h"

#include "net/messages/NetMessages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

template <std::size_t N> Bytes ToBytes(const std::array<uint8_t, N>& array)
{
    // Copies a fixed-size encoder result into a vector so it compares directly with
    // Expected::bytes.
    return Bytes(array.begin(), array.end());
}

// Expected bytes of a message: all zero except the words and texts written in.
struct Expected
{
    // Every byte starts at zero and Word and Text only overwrite, so any byte a case does not name
    // must be zero in the encoder's output.
    explicit Expected(std::size_t size) : bytes(size, 0) {}
    Expected& Word(std::size_t offset, uint32_t value)
    {
        // Writes the least significant byte first: Word(12, 0x01020304) puts 04 03 02 01 at bytes
        // 12 to 15. at() throws on an offset past the end, so a wrong offset in a case fails the
        // test instead of writing out of bounds.
        for (std::size_t i = 0; i < 4; ++i)
            bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
        return *this;
    }
    Expected& Text(std::size_t offset, const std::string& text)
    {
        // Copies the text without a terminator; when the text is shorter than its field, the byte
        // after it is still zero from the constructor and stands for the NUL.
        for (std::size_t i = 0; i < text.size(); ++i)
            bytes.at(offset + i) = static_cast<uint8_t>(text[i]);
        return *this;
    }
    Bytes bytes;
};

Expected Header(uint32_t type, std::size_t size)
{
    // Every message begins with its type word at offset 0 and the value 2 at offset 4, as all
    // encoder cases below expect. Word returns a reference into the temporary, so std::move builds
    // the returned Expected from it before the temporary ends.
    return std::move(Expected(size).Word(0, type).Word(4, 2));
}

GameBoard SamplePosition()
{
    GameBoard board;
    board.sideToMove = 1;
    // Cells cycle through 0, 1 and 2, each accepted by the position decoder in the value test
    // below, so the sample survives a round trip.
    for (std::size_t i = 0; i < 64; ++i)
        board.cells[i] = static_cast<int32_t>(i % 3);
    return board;
}

TEST(NetMessagesTest, EveryTypeHasItsSize)
{
    // Types that are not messages map to size 0, including the neighbours of valid types (1, 9,
    // 102, 9999) and the largest possible word.
    const std::pair<uint32_t, std::size_t> cases[] = {
        {2, 24},    {3, 20},      {4, 172}, {5, 40}, {6, 140}, {7, 80},  {8, 268},  {100, 16},
        {101, 116}, {10000, 360}, {0, 0},   {1, 0},  {9, 0},   {102, 0}, {9999, 0}, {0xFFFFFFFF, 0},
    };
    for (const auto& [type, size] : cases)
        EXPECT_EQ(NetMessageSize(type), size) << type;
}

TEST(NetMessagesTest, EncodersWriteEveryFieldAtItsOffset)
{
    struct Case
    {
        const char* name;
        Bytes encoded;
        Bytes expected;
    };
    // Side to move goes at offset 8, then 64 cell words from offset 12, ending at 12 + 4 * 64 =
    // 268, the message's full size.
    Expected position = Header(8, 268).Word(8, 1);
    for (std::size_t i = 0; i < 64; ++i)
        position.Word(12 + 4 * i, static_cast<uint32_t>(i % 3));

    // Each case pairs an encoder call with a hand-built image. The second move and start-game
    // cases check that zero or empty fields leave their bytes zero. In the list entry, offset 8
    // stays zero, and the id has four distinct bytes so a swapped byte order fails.
    const Case cases[] = {
        {"move", ToBytes(EncodeMove({3, 6, "01:05"})),
         Header(2, 24).Word(8, 3).Word(12, 6).Text(16, "01:05").bytes},
        {"move without clock", ToBytes(EncodeMove({7, 0, ""})), Header(2, 24).Word(8, 7).bytes},
        {"start game", ToBytes(EncodeStartGame({true, 1, 0})),
         Header(3, 20).Word(8, 1).Word(12, 1).bytes},
        {"start game, receiver black", ToBytes(EncodeStartGame({false, 0, 1})),
         Header(3, 20).Word(16, 1).bytes},
        {"ready", ToBytes(EncodeReady({"Anna", true})),
         Header(4, 172).Text(8, "Anna").Word(168, 1).bytes},
        {"player hello", ToBytes(EncodePlayerHello({"Bert"})), Header(5, 40).Text(8, "Bert").bytes},
        {"name rejected", ToBytes(EncodeNameRejected({NameRejectedText})),
         Header(6, 140).Word(8, 1).Text(12, NameRejectedText).bytes},
        {"spectator setup", ToBytes(EncodeSpectatorSetup({true, 1, "Host", "Guest"})),
         Header(7, 80).Word(8, 1).Word(12, 1).Text(16, "Host").Text(48, "Guest").bytes},
        {"position", ToBytes(EncodePosition({SamplePosition()})), position.bytes},
        {"list begin", ToBytes(EncodePlayerListBegin({1, 3})),
         Header(100, 16).Word(8, 1).Word(12, 3).bytes},
        {"list entry", ToBytes(EncodePlayerListEntry({0x01020304, ParticipantSpectator, "Cleo"})),
         Header(101, 116).Word(12, 0x01020304).Word(16, 2).Text(20, "Cleo").bytes},
        {"version block", ToBytes(EncodeVersionInfo(VersionInfo{})),
         Expected(360)
             .Word(0, 10000)
             .Word(4, 2)
             .Word(8, 1)
             .Word(12, 1)
             .Word(16, 0)
             .Word(20, 2)
             .Text(24, "1.11")
             .Text(40, "Discora 2001 v1.11")
             .bytes},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.encoded, c.expected) << c.name;
}

TEST(NetMessagesTest, DecodersReadWhatEncodersWrite)
{
    // The values sent differ from zero, so a field read from the wrong offset shows up as a
    // mismatch.
    const auto move = DecodeMove(EncodeMove({3, 6, "01:05"}));
    ASSERT_TRUE(move);
    EXPECT_EQ(move->x, 3);
    EXPECT_EQ(move->y, 6);
    EXPECT_EQ(move->clockText, "01:05");

    const auto start = DecodeStartGame(EncodeStartGame({true, 1, 0}));
    ASSERT_TRUE(start);
    EXPECT_TRUE(start->altStartPos);
    EXPECT_EQ(start->firstSide, 1);
    EXPECT_EQ(start->receiverColour, 0);

    const auto ready = DecodeReady(EncodeReady({"Anna", true}));
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->name, "Anna");
    EXPECT_TRUE(ready->ready);

    EXPECT_EQ(DecodePlayerHello(EncodePlayerHello({"Bert"}))->name, "Bert");
    EXPECT_EQ(DecodeNameRejected(EncodeNameRejected({NameRejectedText}))->text, NameRejectedText);

    const auto setup = DecodeSpectatorSetup(EncodeSpectatorSetup({true, 1, "Host", "Guest"}));
    ASSERT_TRUE(setup);
    EXPECT_TRUE(setup->altStartPos);
    EXPECT_EQ(setup->hostColour, 1);
    EXPECT_EQ(setup->hostName, "Host");
    EXPECT_EQ(setup->opponentName, "Guest");

    EXPECT_EQ(DecodePosition(EncodePosition({SamplePosition()}))->board, SamplePosition());

    const auto begin = DecodePlayerListBegin(EncodePlayerListBegin({1, 3}));
    ASSERT_TRUE(begin);
    EXPECT_EQ(begin->reason, 1u);
    EXPECT_EQ(begin->count, 3u);

    const auto entry =
        DecodePlayerListEntry(EncodePlayerListEntry({77, ParticipantSpectator, "Cleo"}));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->playerId, 77u);
    EXPECT_EQ(entry->kind, ParticipantSpectator);
    EXPECT_EQ(entry->name, "Cleo");

    // A block whose fields differ from the defaults, so fields that are merely left at their
    // defaults would not pass.
    const VersionInfo sent{3, 1, 1, 0, 3, "2.00", "Discora 2001 v2.00"};
    const auto version = DecodeVersionInfo(EncodeVersionInfo(sent));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->protocolVersion, 3u);
    EXPECT_EQ(version->requiredProtocol, 3u);
    EXPECT_EQ(version->versionText, "2.00");
    EXPECT_EQ(version->productText, "Discora 2001 v2.00");
}

// Whether each decoder accepts the bytes; one entry per message type.
const std::vector<std::pair<uint32_t, std::function<bool(const Bytes&)>>>& Decoders()
{
    // Built once on the first call. Each lambda hides its decoder's result type, giving every
    // decoder one signature the tests can loop over.
    static const std::vector<std::pair<uint32_t, std::function<bool(const Bytes&)>>> decoders = {
        {MSG_MOVE, [](const Bytes& b) { return DecodeMove(b).has_value(); }},
        {MSG_START_GAME, [](const Bytes& b) { return DecodeStartGame(b).has_value(); }},
        {MSG_READY, [](const Bytes& b) { return DecodeReady(b).has_value(); }},
        {MSG_PLAYER_HELLO, [](const Bytes& b) { return DecodePlayerHello(b).has_value(); }},
        {MSG_NAME_REJECTED, [](const Bytes& b) { return DecodeNameRejected(b).has_value(); }},
        {MSG_SPECTATOR_SETUP, [](const Bytes& b) { return DecodeSpectatorSetup(b).has_value(); }},
        {MSG_POSITION, [](const Bytes& b) { return DecodePosition(b).has_value(); }},
        {MSG_PLAYER_LIST_BEGIN,
         [](const Bytes& b) { return DecodePlayerListBegin(b).has_value(); }},
        {MSG_PLAYER_LIST_ENTRY,
         [](const Bytes& b) { return DecodePlayerListEntry(b).has_value(); }},
        {MSG_VERSION_INFO, [](const Bytes& b) { return DecodeVersionInfo(b).has_value(); }},
    };
    return decoders;
}

Bytes ZeroMessage(uint32_t type, std::size_t size)
{
    // Only the type word is set and offset 4 stays zero; the exact-size case below is still
    // expected to be accepted, so acceptance does not depend on that word.
    return Expected(size).Word(0, type).bytes;
}

TEST(NetMessagesTest, WrongSizeOrTypeIsNoMessage)
{
    for (const auto& [type, decode] : Decoders()) {
        // For each type, only the exact size is accepted: one byte short, one byte long, a large
        // buffer, an empty buffer and a single byte are all refused.
        const std::size_t size = NetMessageSize(type);
        EXPECT_TRUE(decode(ZeroMessage(type, size))) << type;
        EXPECT_FALSE(decode(ZeroMessage(type, size - 1))) << type;
        EXPECT_FALSE(decode(ZeroMessage(type, size + 1))) << type;
        EXPECT_FALSE(decode(ZeroMessage(type, 4096))) << type;
        EXPECT_FALSE(decode(Bytes{})) << type;
        EXPECT_FALSE(decode(Bytes{static_cast<uint8_t>(type)})) << type;
        // The right size under another type word.
        EXPECT_FALSE(decode(ZeroMessage(type + 1, size))) << type;
    }
    // Three bytes cannot hold the four-byte type word, so no type is read. The bytes 0x10 0x27 0
    // 0, read least significant first, give 0x2710 = 10000.
    EXPECT_FALSE(NetMessageTypeOf(Bytes{2, 0, 0}));
    EXPECT_EQ(NetMessageTypeOf(Bytes{0x10, 0x27, 0, 0}), 10000u);
}

TEST(NetMessagesTest, ValuesNoHonestCopyWritesAreRefused)
{
    struct Case
    {
        const char* name;
        uint32_t type;
        std::size_t offset;
        uint32_t value;
        bool accepted;
    };
    // Each case takes a zero message of the right size and type and sets one word. Coordinates
    // pass at 7 and fail at 8, sides and colours fail at 2, and cells pass at 2 and fail at 3.
    // 0xFFFFFFFF and 0x80000000 are refused as coordinates and cells. Offset 12 + 4 * 63 = 264 is
    // the last cell, and a list entry's kind is refused at 1 and accepted at 2.
    const Case cases[] = {
        {"move column H", MSG_MOVE, 8, 7, true},
        {"move column past H", MSG_MOVE, 8, 8, false},
        {"move row past 8", MSG_MOVE, 12, 8, false},
        {"move negative row", MSG_MOVE, 12, 0xFFFFFFFF, false},
        {"move huge column", MSG_MOVE, 8, 0x80000000, false},
        {"start side 1", MSG_START_GAME, 12, 1, true},
        {"start side 2", MSG_START_GAME, 12, 2, false},
        {"start colour 2", MSG_START_GAME, 16, 2, false},
        {"start alternative flag any non-zero", MSG_START_GAME, 8, 7, true},
        {"spectator setup colour 2", MSG_SPECTATOR_SETUP, 12, 2, false},
        {"position side 2", MSG_POSITION, 8, 2, false},
        {"position white disc", MSG_POSITION, 12 + 4 * 63, 2, true},
        {"position cell 3", MSG_POSITION, 12 + 4 * 63, 3, false},
        {"position negative cell", MSG_POSITION, 12, 0xFFFFFFFF, false},
        {"list entry kind 1", MSG_PLAYER_LIST_ENTRY, 16, 1, false},
        {"list entry spectator", MSG_PLAYER_LIST_ENTRY, 16, 2, true},
    };
    for (const Case& c : cases) {
        const Bytes message =
            Expected(NetMessageSize(c.type)).Word(0, c.type).Word(c.offset, c.value).bytes;
        bool accepted = false;
        // Picks the decoder by type. If no type matched, accepted stays false, which fails only
        // the cases that expect acceptance.
        for (const auto& [type, decode] : Decoders())
            if (type == c.type)
                accepted = decode(message);
        EXPECT_EQ(accepted, c.accepted) << c.name;
    }
}

TEST(NetMessagesTest, UnterminatedTextsStopAtTheirFieldWithRoomForTheNul)
{
    // Every text field filled to its end with 'A', without a terminator, and
    // the next field (if any) filled with 'B'.
    auto filled = [](uint32_t type, std::size_t offset, std::size_t size) {
        // Starts from a zero message, so the fields after a text, such as the ready flag at offset
        // 168, stay zero.
        Bytes message = ZeroMessage(type, NetMessageSize(type));
        std::fill_n(message.begin() + static_cast<std::ptrdiff_t>(offset), size, 'A');
        return message;
    };
    // Each decoder keeps one byte fewer than its field, because the last byte counts as the NUL's
    // place even when it holds a letter: the 8-byte clock field yields 7 characters.
    EXPECT_EQ(DecodeMove(filled(MSG_MOVE, 16, 8))->clockText, std::string(7, 'A'));
    EXPECT_EQ(DecodeReady(filled(MSG_READY, 8, 160))->name, std::string(159, 'A'));
    // The ready flag sits right after the 160-byte name field, untouched by the fill, so it reads
    // false.
    EXPECT_FALSE(DecodeReady(filled(MSG_READY, 8, 160))->ready);
    EXPECT_EQ(DecodePlayerHello(filled(MSG_PLAYER_HELLO, 8, 32))->name, std::string(31, 'A'));
    EXPECT_EQ(DecodeNameRejected(filled(MSG_NAME_REJECTED, 12, 128))->text, std::string(127, 'A'));
    // The host name (16 to 48) and opponent name (48 to 80) are adjacent, so the host name must
    // stop at 31 'A' instead of running on into the 'B' bytes.
    Bytes setup = filled(MSG_SPECTATOR_SETUP, 16, 32);
    std::fill_n(setup.begin() + 48, 32, 'B');
    EXPECT_EQ(DecodeSpectatorSetup(setup)->hostName, std::string(31, 'A'));
    EXPECT_EQ(DecodeSpectatorSetup(setup)->opponentName, std::string(31, 'B'));
    EXPECT_EQ(DecodePlayerListEntry(filled(MSG_PLAYER_LIST_ENTRY, 20, 96))->name,
              std::string(95, 'A'));
    // The version text (16 bytes at offset 24) and product text (320 bytes at offset 40) are
    // filled in one run that ends exactly at the message's 360 bytes.
    Bytes version = filled(MSG_VERSION_INFO, 24, 16 + 320);
    const auto block = DecodeVersionInfo(version);
    EXPECT_EQ(block->versionText, std::string(15, 'A'));
    EXPECT_EQ(block->productText, std::string(319, 'A'));

    // A two-byte letter that would end on the field's last byte is left out whole.
    Bytes hello = filled(MSG_PLAYER_HELLO, 8, 32);
    // The two-byte sequence fills the field's last two bytes, 38 and 39 of the message. Byte 39 is
    // the NUL's place, so the whole sequence is dropped and 30 'A' remain.
    hello[8 + 30] = 0xC3;
    hello[8 + 31] = 0xB8;
    EXPECT_EQ(DecodePlayerHello(hello)->name, std::string(30, 'A'));
}

TEST(NetMessagesTest, LongTextsAreCutBetweenCharactersAndKeepTheirNul)
{
    // 16 two-byte letters are 32 bytes: only 15 fit a 32-byte field with its NUL.
    std::string name;
    for (int i = 0; i < 16; ++i)
        name += "\xC3\xB8";
    // The encoder keeps 15 letters, 30 bytes, and zeroes the field's bytes 30 and 31 rather than
    // keep half of the sixteenth letter.
    const auto hello = EncodePlayerHello({name});
    EXPECT_EQ(hello[8 + 30], 0);
    EXPECT_EQ(hello[8 + 31], 0);
    EXPECT_EQ(DecodePlayerHello(hello)->name, name.substr(0, 30));

    const auto move = EncodeMove({0, 0, "123456789"});
    // The 8-byte clock field at offset 16 ends the 24-byte move message, so the bytes from 16 to
    // the end are that field: seven digits, then the NUL.
    EXPECT_EQ(Bytes(move.begin() + 16, move.end()), (Bytes{'1', '2', '3', '4', '5', '6', '7', 0}));
}

TEST(NetMessagesTest, UpgradeWarningOnlyAboveOwnProtocol)
{
    VersionInfo block;
    // A default block gives no warning, and neither does a required protocol of 1. A required
    // protocol of 3 with version text 2.00 gives a warning naming both values, with CRLF line
    // breaks.
    EXPECT_EQ(UpgradeWarningText(block), "");
    block.requiredProtocol = 1;
    EXPECT_EQ(UpgradeWarningText(block), "");
    block.requiredProtocol = 3;
    block.versionText = "2.00";
    EXPECT_EQ(UpgradeWarningText(block),
              "You must upgrade your version of Discora 2001 to\r\nat least version 2.00. The "
              "server you connected to requires\r\nprotocol version 3 or better.\r\nYour version "
              "of Discora 2001 is not compatible\r\nwith the server!");
}

// Every input the fuzzer kept goes through the decoders again here; the
// well-formed messages among them are accepted.
TEST(NetMessagesTest, ReplaysTheFuzzCorpus)
{
    // The corpus is found through an environment variable that names the source tree, and the test
    // fails at once if it is unset.
    const char* source = std::getenv("DISCORA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    int files = 0;
    int accepted = 0;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(source) / "tests/net/messages/message-corpus")) {
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Each file goes through the routine the fuzzer runs, so a stored input whose round trip
        // breaks aborts the whole test run.
        accepted += ExerciseNetMessageDecoders(bytes.data(), bytes.size());
        ++files;
    }
    // At least one file must exist and some decoder must accept at least one file, so an empty or
    // wrong directory cannot pass.
    EXPECT_GT(files, 0);
    EXPECT_GT(accepted, 0);
}

} // namespace
