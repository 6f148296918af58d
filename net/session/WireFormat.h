#pragma once

// The service's own protocol on the wire, free of Qt so that the fuzzer and
// the sanitizer builds take it whole. A TCP stream is a sequence of frames:
// a 32-bit little-endian length (of what follows, 1..MaxFrameBytes), a type
// byte and the body. The first frame a connecting copy sends is Hello: magic,
// protocol version and application id; the host answers Welcome, Refuse or
// (for a query) SessionInfo. Discovery datagrams carry the same magic and
// version. Every decoder bounds every read; a false result means the peer is
// speaking something else and its connection is closed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace wire {

using Bytes = std::vector<std::uint8_t>;
using Guid = std::array<std::uint8_t, 16>;

inline constexpr std::uint32_t Magic = 0x31435344; // "DSC1"
inline constexpr std::uint32_t ProtocolVersion = 1;
// The largest message plus its addressing, with room to spare; a length above
// this is never honest.
inline constexpr std::uint32_t MaxFrameBytes = 64 * 1024 + 64;
inline constexpr std::size_t MaxNameBytes = 255;
inline constexpr std::size_t MaxShortName = 31;
// A search datagram is padded to at least the size of the largest answer, so
// answering never sends more than was asked with.
inline constexpr std::size_t QuerySize = 340;
inline constexpr std::size_t MaxRosterEntries = 4096;

enum class FrameType : std::uint8_t
{
    Hello = 1,
    Welcome = 2,
    Refuse = 3,
    SessionInfo = 4,
    CreatePlayer = 10,
    PlayerAccepted = 11,
    PlayerAdded = 12,
    PlayerRemoved = 13,
    DestroyPlayer = 14,
    Data = 20,
    Chat = 21,
    SessionDesc = 30,
    Ping = 40,
    Bye = 41,
    // On the lobby's local socket.
    LobbySettings = 50,
    LobbyAccepted = 51,
};

enum class Purpose : std::uint8_t
{
    Join = 1,
    Query = 2
};

struct SessionDesc
{
    std::uint32_t flags = 0;
    Guid instance{};
    Guid application{};
    std::uint32_t maxPlayers = 0;
    std::uint32_t currentPlayers = 0;
    std::uint32_t user1 = 0;
    std::uint32_t user2 = 0;
    std::uint16_t tcpPort = 0;
    std::string name;
};

struct Hello
{
    Guid application{};
    Purpose purpose = Purpose::Join;
    Guid instance{}; // all zero: whichever session listens there
};

struct Player
{
    std::uint32_t id = 0;
    std::uint32_t flags = 0;
    std::string name;
};

struct Accepted
{
    Player self;
    std::vector<Player> others;
};

struct Addressed
{
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    Bytes payload;
};

struct Frame
{
    FrameType type = FrameType::Ping;
    Bytes body;
};

// Collects a byte stream into frames with a bounded buffer: it never holds
// more than one frame's worth of unread bytes.
class FrameReader
{
public:
    enum class Status
    {
        NeedMore,
        Ready,
        Malformed
    };
    // How many more bytes may be fed now (the rest of the current frame).
    std::size_t Wanted() const;
    // Feeds at most Wanted() bytes (extra bytes are a caller error, refused).
    Status Feed(std::span<const std::uint8_t> bytes);
    // After Ready: the frame; the reader then starts on the next one.
    Frame Take();

private:
    Bytes m_buffer;
    std::uint32_t m_length = 0; // of the frame being read, once known
    bool m_ready = false;
};

Bytes EncodeFrame(FrameType type, std::span<const std::uint8_t> body);

Bytes EncodeHello(const Hello& hello);
bool DecodeHello(std::span<const std::uint8_t> body, Hello& out);
Bytes EncodeSessionDesc(const SessionDesc& desc);
bool DecodeSessionDesc(std::span<const std::uint8_t> body, SessionDesc& out);
Bytes EncodeWord(std::uint32_t value);
bool DecodeWord(std::span<const std::uint8_t> body, std::uint32_t& out);
Bytes EncodePlayer(const Player& player);
bool DecodePlayer(std::span<const std::uint8_t> body, Player& out);
Bytes EncodeCreatePlayer(std::uint32_t flags, const std::string& name);
bool DecodeCreatePlayer(std::span<const std::uint8_t> body, std::uint32_t& flags,
                        std::string& name);
Bytes EncodeAccepted(const Accepted& accepted);
bool DecodeAccepted(std::span<const std::uint8_t> body, Accepted& out);
Bytes EncodeAddressed(const Addressed& message);
bool DecodeAddressed(std::span<const std::uint8_t> body, Addressed& out);

// Discovery datagrams: a padded query and an answer with the description.
Bytes EncodeQuery(const Guid& application, std::uint32_t nonce);
bool DecodeQuery(std::span<const std::uint8_t> datagram, Guid& application, std::uint32_t& nonce);
Bytes EncodeAnswer(std::uint32_t nonce, const SessionDesc& desc);
bool DecodeAnswer(std::span<const std::uint8_t> datagram, std::uint32_t& nonce, SessionDesc& out);

// Connection settings handed over by a lobby on the local socket.
inline constexpr std::size_t MaxAddressBytes = 300;
struct LobbySettings
{
    std::uint32_t flags = 0; // create or join
    std::uint32_t maxPlayers = 0;
    Guid instance{};
    std::string sessionName;
    std::string playerName;
    std::string address;
};
Bytes EncodeLobbySettings(const LobbySettings& settings);
bool DecodeLobbySettings(std::span<const std::uint8_t> body, LobbySettings& out);

// Runs every decoder over a frame of that type; what the fuzzer drives.
bool DecodeAnyFrame(const Frame& frame);

} // namespace wire
