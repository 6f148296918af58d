#pragma once

#include "Game/GameBoard.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The game's own messages between the copies in a multiplayer session: fixed
// sizes, little-endian words, 8-bit text fields that always keep room for
// their NUL. Every decoder takes the bytes exactly as a peer sent them and
// answers nothing (std::nullopt) for a message of the wrong type or size or
// with a value no honest copy writes, so a receiver never acts on a guess.

enum NetMessageType : uint32_t
{
    MSG_MOVE = 2,
    MSG_START_GAME = 3,
    MSG_READY = 4,
    MSG_PLAYER_HELLO = 5,
    MSG_NAME_REJECTED = 6,
    MSG_SPECTATOR_SETUP = 7,
    MSG_POSITION = 8,
    MSG_PLAYER_LIST_BEGIN = 100,
    MSG_PLAYER_LIST_ENTRY = 101,
    MSG_VERSION_INFO = 10000,
};

constexpr std::size_t MoveMessageSize = 24;
constexpr std::size_t StartGameMessageSize = 20;
constexpr std::size_t ReadyMessageSize = 172;
constexpr std::size_t PlayerHelloMessageSize = 40;
constexpr std::size_t NameRejectedMessageSize = 140;
constexpr std::size_t SpectatorSetupMessageSize = 80;
constexpr std::size_t PositionMessageSize = 268;
constexpr std::size_t PlayerListBeginMessageSize = 16;
constexpr std::size_t PlayerListEntryMessageSize = 116;
constexpr std::size_t VersionInfoSize = 360;

// The size every sender gives a message of this type; 0 for a type the game
// does not know.
std::size_t NetMessageSize(uint32_t type);
// The type word of a message, or nothing when it is too short to hold one.
std::optional<uint32_t> NetMessageTypeOf(std::span<const uint8_t> message);

// The participant kinds of the player list.
constexpr uint32_t ParticipantPlayer = 0;
constexpr uint32_t ParticipantSpectator = 2;

// The local player's network name is kept in 32 bytes.
constexpr std::size_t NetNameSize = 32;

// The protocol this program speaks and requires of its peers.
constexpr uint32_t OwnProtocolVersion = 2;

struct MoveMessage
{
    int32_t x = 0;         // column, 0 for "A"
    int32_t y = 0;         // row, 0 for "1"
    std::string clockText; // the mover's clock "MM:SS", empty when not its turn
};

struct StartGameMessage
{
    bool altStartPos = false;
    int32_t firstSide = 0;
    int32_t receiverColour = 0;
};

struct ReadyMessage
{
    std::string name;
    bool ready = false;
};

struct PlayerHelloMessage
{
    std::string name;
};

struct NameRejectedMessage
{
    std::string text;
};

struct SpectatorSetupMessage
{
    bool altStartPos = false;
    int32_t hostColour = 0;
    std::string hostName;
    std::string opponentName;
};

struct PositionMessage
{
    GameBoard board;
};

struct PlayerListBeginMessage
{
    uint32_t reason = 0; // 0 after an arrival, 1 after a departure
    uint32_t count = 0;
};

struct PlayerListEntryMessage
{
    uint32_t playerId = 0;
    uint32_t kind = ParticipantPlayer;
    std::string name;
};

// The version block every copy sends to a newcomer; the block is the message.
struct VersionInfo
{
    uint32_t protocolVersion = OwnProtocolVersion;
    uint32_t word8 = 1;
    uint32_t word12 = 1;
    uint32_t word16 = 0;
    uint32_t requiredProtocol = OwnProtocolVersion;
    std::string versionText = "1.11";
    std::string productText = "Discora 2001 v1.11";
};

std::array<uint8_t, MoveMessageSize> EncodeMove(const MoveMessage& message);
std::array<uint8_t, StartGameMessageSize> EncodeStartGame(const StartGameMessage& message);
std::array<uint8_t, ReadyMessageSize> EncodeReady(const ReadyMessage& message);
std::array<uint8_t, PlayerHelloMessageSize> EncodePlayerHello(const PlayerHelloMessage& message);
std::array<uint8_t, NameRejectedMessageSize> EncodeNameRejected(const NameRejectedMessage& message);
std::array<uint8_t, SpectatorSetupMessageSize>
EncodeSpectatorSetup(const SpectatorSetupMessage& message);
std::array<uint8_t, PositionMessageSize> EncodePosition(const PositionMessage& message);
std::array<uint8_t, PlayerListBeginMessageSize>
EncodePlayerListBegin(const PlayerListBeginMessage& message);
std::array<uint8_t, PlayerListEntryMessageSize>
EncodePlayerListEntry(const PlayerListEntryMessage& message);
std::array<uint8_t, VersionInfoSize> EncodeVersionInfo(const VersionInfo& block);

std::optional<MoveMessage> DecodeMove(std::span<const uint8_t> message);
std::optional<StartGameMessage> DecodeStartGame(std::span<const uint8_t> message);
std::optional<ReadyMessage> DecodeReady(std::span<const uint8_t> message);
std::optional<PlayerHelloMessage> DecodePlayerHello(std::span<const uint8_t> message);
std::optional<NameRejectedMessage> DecodeNameRejected(std::span<const uint8_t> message);
std::optional<SpectatorSetupMessage> DecodeSpectatorSetup(std::span<const uint8_t> message);
std::optional<PositionMessage> DecodePosition(std::span<const uint8_t> message);
std::optional<PlayerListBeginMessage> DecodePlayerListBegin(std::span<const uint8_t> message);
std::optional<PlayerListEntryMessage> DecodePlayerListEntry(std::span<const uint8_t> message);
std::optional<VersionInfo> DecodeVersionInfo(std::span<const uint8_t> message);

// The text the host sends a newcomer whose name is taken.
extern const char* const NameRejectedText;

// The warning for a peer that requires a newer protocol than this program
// speaks; empty when the block asks for nothing newer.
std::string UpgradeWarningText(const VersionInfo& block);
