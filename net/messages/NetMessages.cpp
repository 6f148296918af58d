/*
 * Builds and checks the fixed-size messages that copies of the game exchange. Each encoder starts
 * from a zeroed array with the type word at offset 0 and the constant header word at 4, then
 * writes its fields at fixed offsets through the record-field helpers. Each decoder first passes
 * the bytes through Checked, which demands the exact size and type word, then reads the same
 * offsets and rejects values outside the ranges the game uses. The static_asserts tie each field
 * layout to the message sizes that the header declares, so a size and its field offsets cannot
 * drift apart.
 */
#include "net/messages/NetMessages.h"

#include "settings/RecordFields.h"

#include <cstdio>

namespace {

// Every sender writes 2 into the second word of the header; no receiver reads it.
constexpr int32_t HeaderWord = 2;

constexpr std::size_t MoveClockSize = 8;
constexpr std::size_t ReadyNameSize = 160;
constexpr std::size_t RejectionTextSize = 128;
constexpr std::size_t ListEntryNameSize = 96;
constexpr std::size_t VersionTextSize = 16;
constexpr std::size_t ProductTextSize = 320;

// Each sum is the fixed words before the text plus the text field. For example, a move has type,
// header, x and y (4 × 4 = 16 bytes) followed by its 8-byte clock, which makes 24.
static_assert(16 + MoveClockSize == MoveMessageSize);
static_assert(8 + ReadyNameSize + 4 == ReadyMessageSize);
static_assert(8 + NetNameSize == PlayerHelloMessageSize);
static_assert(12 + RejectionTextSize == NameRejectedMessageSize);
static_assert(16 + 2 * NetNameSize == SpectatorSetupMessageSize);
static_assert(12 + 64 * 4 == PositionMessageSize);
static_assert(20 + ListEntryNameSize == PlayerListEntryMessageSize);
static_assert(40 + ProductTextSize == VersionInfoSize);

// The array is value-initialised, so every byte no field writes is zero. This includes the padding
// after each text.
template <std::size_t Size> std::array<uint8_t, Size> Begin(NetMessageType type)
{
    std::array<uint8_t, Size> message{};
    PutInt32(message, 0, static_cast<int32_t>(type));
    PutInt32(message, 4, HeaderWord);
    return message;
}

// The message when it has exactly the size of its type and carries its type word.
std::optional<std::span<const uint8_t>> Checked(std::span<const uint8_t> message,
                                                NetMessageType type)
{
    // Checked is only called with known types, so NetMessageSize never returns 0 here. A truncated
    // or padded message of the right type is still rejected.
    if (message.size() != NetMessageSize(type) ||
        static_cast<uint32_t>(GetInt32(message, 0)) != type)
        return std::nullopt;
    return message;
}

// Converting between the signed helper value and uint32_t keeps the bit pattern, so a negative
// word reads as a large unsigned value.
uint32_t Word(std::span<const uint8_t> message, std::size_t offset)
{
    return static_cast<uint32_t>(GetInt32(message, offset));
}

void PutWord(std::span<uint8_t> message, std::size_t offset, uint32_t value)
{
    PutInt32(message, offset, static_cast<int32_t>(value));
}

// A received text: read no further than its field, and cut so that it fits
// the field again with its NUL when it is stored or passed on.
std::string Text(std::span<const uint8_t> message, std::size_t offset, std::size_t size)
{
    return FitText(GetText(message, offset, size), size);
}

bool IsSide(uint32_t value)
{
    return value == 0 || value == 1;
}

} // namespace

const char* const NameRejectedText =
    "The playername you specified is already in use.\r\nPlease use another name and try to "
    "connect again.";

// Returning 0 for an unknown type lets a caller reject a type it does not know simply by comparing
// sizes.
std::size_t NetMessageSize(uint32_t type)
{
    switch (type) {
    case MSG_MOVE:
        return MoveMessageSize;
    case MSG_START_GAME:
        return StartGameMessageSize;
    case MSG_READY:
        return ReadyMessageSize;
    case MSG_PLAYER_HELLO:
        return PlayerHelloMessageSize;
    case MSG_NAME_REJECTED:
        return NameRejectedMessageSize;
    case MSG_SPECTATOR_SETUP:
        return SpectatorSetupMessageSize;
    case MSG_POSITION:
        return PositionMessageSize;
    case MSG_PLAYER_LIST_BEGIN:
        return PlayerListBeginMessageSize;
    case MSG_PLAYER_LIST_ENTRY:
        return PlayerListEntryMessageSize;
    case MSG_VERSION_INFO:
        return VersionInfoSize;
    default:
        return 0;
    }
}

// Only the length is checked here. Whether the type is known is left to NetMessageSize.
std::optional<uint32_t> NetMessageTypeOf(std::span<const uint8_t> message)
{
    if (message.size() < 4)
        return std::nullopt;
    return Word(message, 0);
}

std::array<uint8_t, MoveMessageSize> EncodeMove(const MoveMessage& message)
{
    auto bytes = Begin<MoveMessageSize>(MSG_MOVE);
    PutInt32(bytes, 8, message.x);
    PutInt32(bytes, 12, message.y);
    PutText(bytes, 16, MoveClockSize, message.clockText);
    return bytes;
}

std::optional<MoveMessage> DecodeMove(std::span<const uint8_t> message)
{
    if (!Checked(message, MSG_MOVE))
        return std::nullopt;
    // The coordinates are read unsigned, so a single bound covers negatives too. A sent −1 arrives
    // as 0xFFFFFFFF, which is greater than 7 and rejected.
    const uint32_t x = Word(message, 8);
    const uint32_t y = Word(message, 12);
    // A square off the board is no move at all.
    if (x > 7 || y > 7)
        return std::nullopt;
    // Layout: x at 8, y at 12, clock text at 16 in its 8-byte field.
    return MoveMessage{static_cast<int32_t>(x), static_cast<int32_t>(y),
                       Text(message, 16, MoveClockSize)};
}

std::array<uint8_t, StartGameMessageSize> EncodeStartGame(const StartGameMessage& message)
{
    auto bytes = Begin<StartGameMessageSize>(MSG_START_GAME);
    PutWord(bytes, 8, message.altStartPos ? 1 : 0);
    PutInt32(bytes, 12, message.firstSide);
    PutInt32(bytes, 16, message.receiverColour);
    return bytes;
}

std::optional<StartGameMessage> DecodeStartGame(std::span<const uint8_t> message)
{
    if (!Checked(message, MSG_START_GAME))
        return std::nullopt;
    // Like the move coordinates, the side words are read unsigned, so only 0 or 1 pass and a
    // negative value is rejected. Any nonzero value at offset 8 counts as the alternative start.
    const uint32_t firstSide = Word(message, 12);
    const uint32_t colour = Word(message, 16);
    if (!IsSide(firstSide) || !IsSide(colour))
        return std::nullopt;
    return StartGameMessage{Word(message, 8) != 0, static_cast<int32_t>(firstSide),
                            static_cast<int32_t>(colour)};
}

std::array<uint8_t, ReadyMessageSize> EncodeReady(const ReadyMessage& message)
{
    auto bytes = Begin<ReadyMessageSize>(MSG_READY);
    PutText(bytes, 8, ReadyNameSize, message.name);
    // Offset 168 follows the 160-byte name field that begins at 8.
    PutWord(bytes, 168, message.ready ? 1 : 0);
    return bytes;
}

std::optional<ReadyMessage> DecodeReady(std::span<const uint8_t> message)
{
    if (!Checked(message, MSG_READY))
        return std::nullopt;
    // Any nonzero ready word reads as ready.
    return ReadyMessage{Text(message, 8, ReadyNameSize), Word(message, 168) != 0};
}

std::array<uint8_t, PlayerHelloMessageSize> EncodePlayerHello(const PlayerHelloMessage& message)
{
    auto bytes = Begin<PlayerHelloMessageSize>(MSG_PLAYER_HELLO);
    PutText(bytes, 8, NetNameSize, message.name);
    return bytes;
}

std::optional<PlayerHelloMessage> DecodePlayerHello(std::span<const uint8_t> message)
{
    if (!Checked(message, MSG_PLAYER_HELLO))
        return std::nullopt;
    return PlayerHelloMessage{Text(message, 8, NetNameSize)};
}

std::array<uint8_t, NameRejectedMessageSize> EncodeNameRejected(const NameRejectedMessage& message)
{
    auto bytes = Begin<NameRejectedMessageSize>(MSG_NAME_REJECTED);
    // The decoder does not read the word at offset 8. Only the text, which starts at 12, is passed
    // on.
    PutWord(bytes, 8, 1);
    PutText(bytes, 12, RejectionTextSize, message.text);
    return bytes;
}

std::optional<NameRejectedMessage> DecodeNameRejected(std::span<const uint8_t> message)
{
    if (!Checked(message, MSG_NAME_REJECTED))
        return std::nullopt;
    return NameRejectedMessage{Text(message, 12, RejectionTextSize)};
}

std::array<uint8_t, SpectatorSetupMessageSize>
EncodeSpectatorSetup(const SpectatorSetupMessage& message)
{
    auto bytes = Begin<SpectatorSetupMessageSize>(MSG_SPECTATOR_SETUP);
    // The host name occupies 16–47 and the opponent name starts at 48, each in a NetNameSize
    // field.
    PutWord(bytes, 8, message.altStartPos ? 1 : 0);
    PutInt32(bytes, 12, message.hostColour);
    PutText(bytes, 16, NetNameSize, message.hostName);
    PutText(bytes, 48, NetNameSize, message.opponentName);
    return bytes;
}

std::optional<SpectatorSetupMessage> DecodeSpectatorSetup(std::span<const uint8_t> message)
{
    if (!Checked(message, MSG_SPECTATOR_SETUP))
        return std::nullopt;
    // Only the host colour is range-checked. The start-position word is read as a flag, and the
    // names are cut to their fields.
    const uint32_t colour = Word(message, 12);
    if (!IsSide(colour))
        return std::nullopt;
    return SpectatorSetupMessage{Word(message, 8) != 0, static_cast<int32_t>(colour),
                                 Text(message, 16, NetNameSize), Text(message, 48, NetNameSize)};
}

std::array<uint8_t, PositionMessageSize> EncodePosition(const PositionMessage& message)
{
    auto bytes = Begin<PositionMessageSize>(MSG_POSITION);
    PutInt32(bytes, 8, message.board.sideToMove);
    // There are 64 cells at 4 bytes each, starting at offset 12, which ends at 12 + 256 = 268, the
    // message size.
    for (std::size_t i = 0; i < 64; ++i)
        PutInt32(bytes, 12 + 4 * i, message.board.cells[i]);
    return bytes;
}

std::optional<PositionMessage> DecodePosition(std::span<const uint8_t> message)
{
    if (!Checked(message, MSG_POSITION))
        return std::nullopt;
    PositionMessage position;
    // Cells and side to move are read as signed words. Judging them is left entirely to
    // IsValidBoard, so a position it rejects is never returned half-filled.
    position.board.sideToMove = GetInt32(message, 8);
    for (std::size_t i = 0; i < 64; ++i)
        position.board.cells[i] = GetInt32(message, 12 + 4 * i);
    if (!IsValidBoard(position.board))
        return std::nullopt;
    return position;
}

std::array<uint8_t, PlayerListBeginMessageSize>
EncodePlayerListBegin(const PlayerListBeginMessage& message)
{
    auto bytes = Begin<PlayerListBeginMessageSize>(MSG_PLAYER_LIST_BEGIN);
    // Both words are sent as given. The decoder also passes them on as they arrived.
    PutWord(bytes, 8, message.reason);
    PutWord(bytes, 12, message.count);
    return bytes;
}

std::optional<PlayerListBeginMessage> DecodePlayerListBegin(std::span<const uint8_t> message)
{
    if (!Checked(message, MSG_PLAYER_LIST_BEGIN))
        return std::nullopt;
    return PlayerListBeginMessage{Word(message, 8), Word(message, 12)};
}

std::array<uint8_t, PlayerListEntryMessageSize>
EncodePlayerListEntry(const PlayerListEntryMessage& message)
{
    auto bytes = Begin<PlayerListEntryMessageSize>(MSG_PLAYER_LIST_ENTRY);
    // Offset 8 is always written as 0 and is not read back. The player id is at 12, the kind at 16
    // and the name at 20.
    PutWord(bytes, 8, 0);
    PutWord(bytes, 12, message.playerId);
    PutWord(bytes, 16, message.kind);
    PutText(bytes, 20, ListEntryNameSize, message.name);
    return bytes;
}

std::optional<PlayerListEntryMessage> DecodePlayerListEntry(std::span<const uint8_t> message)
{
    if (!Checked(message, MSG_PLAYER_LIST_ENTRY))
        return std::nullopt;
    // Only the two participant kinds the game defines are accepted. Kind 1, for instance, yields
    // nothing.
    const uint32_t kind = Word(message, 16);
    if (kind != ParticipantPlayer && kind != ParticipantSpectator)
        return std::nullopt;
    return PlayerListEntryMessage{Word(message, 12), kind, Text(message, 20, ListEntryNameSize)};
}

std::array<uint8_t, VersionInfoSize> EncodeVersionInfo(const VersionInfo& block)
{
    // Begin is not used: the version block has no header word, and offset 4 carries the protocol
    // version instead. The type word at 0 is still written, so Checked accepts the block.
    std::array<uint8_t, VersionInfoSize> bytes{};
    PutWord(bytes, 0, MSG_VERSION_INFO);
    PutWord(bytes, 4, block.protocolVersion);
    PutWord(bytes, 8, block.word8);
    PutWord(bytes, 12, block.word12);
    PutWord(bytes, 16, block.word16);
    PutWord(bytes, 20, block.requiredProtocol);
    PutText(bytes, 24, VersionTextSize, block.versionText);
    PutText(bytes, 40, ProductTextSize, block.productText);
    return bytes;
}

std::optional<VersionInfo> DecodeVersionInfo(std::span<const uint8_t> message)
{
    if (!Checked(message, MSG_VERSION_INFO))
        return std::nullopt;
    // The words are returned as received. Only UpgradeWarningText compares requiredProtocol, and
    // the protocol version itself is not checked here.
    return VersionInfo{Word(message, 4),
                       Word(message, 8),
                       Word(message, 12),
                       Word(message, 16),
                       Word(message, 20),
                       Text(message, 24, VersionTextSize),
                       Text(message, 40, ProductTextSize)};
}

std::string UpgradeWarningText(const VersionInfo& block)
{
    // With OwnProtocolVersion 2, a block requiring 2 or less yields an empty string, while one
    // requiring 3 yields the warning.
    if (block.requiredProtocol <= OwnProtocolVersion)
        return {};
    // A received version text has at most 15 bytes; a longer one is cut, never overrun.
    char text[400];
    std::snprintf(text, sizeof text,
                  "You must upgrade your version of Discora 2001 to\r\nat least version %s. The "
                  "server you connected to requires\r\nprotocol version %u or better.\r\nYour "
                  "version of Discora 2001 is not compatible\r\nwith the server!",
                  block.versionText.c_str(), static_cast<unsigned>(block.requiredProtocol));
    return text;
}
