/*
 * Encodes and decodes the service's stream frames, discovery datagrams and lobby settings. Writer
 * appends little-endian fields to a growing buffer. Reader walks a span with a cursor and refuses
 * any read that would pass its end, so each decoder is a chain of Reader calls that stops at the
 * first short or invalid field; most also demand AtEnd, so trailing bytes fail too. FrameReader
 * cuts a TCP stream into frames: the caller feeds at most Wanted() bytes, and after Ready it calls
 * Take before feeding again. DecodeAnyFrame sends a frame to the decoder for its type.
 */
#include "net/session/WireFormat.h"

#include <algorithm>

namespace wire {
namespace {

class Writer
{
public:
    void Word(std::uint32_t value)
    {
        // Least significant byte first: 0x11223344 goes out as 44 33 22 11.
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void Half(std::uint16_t value)
    {
        out.push_back(static_cast<std::uint8_t>(value));
        out.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void Byte(std::uint8_t value) { out.push_back(value); }
    void Id(const Guid& guid) { out.insert(out.end(), guid.begin(), guid.end()); }
    void Raw(std::span<const std::uint8_t> bytes)
    {
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    // Length-prefixed text, cut to max bytes (callers cut at UTF-8 boundaries).
    void Text(const std::string& text, std::size_t max)
    {
        // The prefix counts the bytes actually written, so a 40-byte name with max 31 writes 31
        // followed by 31 bytes.
        const auto size = std::min(text.size(), max);
        Half(static_cast<std::uint16_t>(size));
        out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size));
    }
    Bytes out;
};

class Reader
{
public:
    explicit Reader(std::span<const std::uint8_t> in) : m_in(in) {}
    bool Word(std::uint32_t& value)
    {
        if (!Has(4))
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= std::uint32_t(m_in[m_at + i]) << (8 * i);
        m_at += 4;
        return true;
    }
    bool Half(std::uint16_t& value)
    {
        if (!Has(2))
            return false;
        value = static_cast<std::uint16_t>(m_in[m_at] | (m_in[m_at + 1] << 8));
        m_at += 2;
        return true;
    }
    bool Byte(std::uint8_t& value)
    {
        if (!Has(1))
            return false;
        value = m_in[m_at++];
        return true;
    }
    bool Id(Guid& guid)
    {
        if (!Has(guid.size()))
            return false;
        std::copy_n(m_in.begin() + static_cast<std::ptrdiff_t>(m_at), guid.size(), guid.begin());
        m_at += guid.size();
        return true;
    }
    // A text longer than max or holding a NUL is not ours.
    bool Text(std::string& text, std::size_t max)
    {
        std::uint16_t size = 0;
        // The size is checked against max before the remaining length, so a prefix of 300 for a
        // 31-byte field fails even when 300 bytes follow.
        if (!Half(size) || size > max || !Has(size))
            return false;
        const auto begin = m_in.begin() + static_cast<std::ptrdiff_t>(m_at);
        // Any zero byte inside the text makes the whole decode fail.
        if (std::find(begin, begin + size, std::uint8_t(0)) != begin + size)
            return false;
        text.assign(begin, begin + size);
        m_at += size;
        return true;
    }
    std::span<const std::uint8_t> Rest() const { return m_in.subspan(m_at); }
    bool AtEnd() const { return m_at == m_in.size(); }

private:
    // Each read advances m_at only after Has approved it, so m_at never passes the size and this
    // subtraction cannot wrap.
    bool Has(std::size_t count) const { return m_in.size() - m_at >= count; }
    std::span<const std::uint8_t> m_in;
    std::size_t m_at = 0;
};

// The field order here must match GetDesc exactly. Both stream SessionDesc bodies and discovery
// answers use this layout, so a change alters both formats.
void PutDesc(Writer& w, const SessionDesc& desc)
{
    w.Word(desc.flags);
    w.Id(desc.instance);
    w.Id(desc.application);
    w.Word(desc.maxPlayers);
    w.Word(desc.currentPlayers);
    w.Word(desc.user1);
    w.Word(desc.user2);
    w.Half(desc.tcpPort);
    w.Text(desc.name, MaxNameBytes);
}

bool GetDesc(Reader& r, SessionDesc& desc)
{
    return r.Word(desc.flags) && r.Id(desc.instance) && r.Id(desc.application) &&
           r.Word(desc.maxPlayers) && r.Word(desc.currentPlayers) && r.Word(desc.user1) &&
           r.Word(desc.user2) && r.Half(desc.tcpPort) && r.Text(desc.name, MaxNameBytes);
}

bool GetPlayer(Reader& r, Player& player)
{
    return r.Word(player.id) && r.Word(player.flags) && r.Text(player.name, MaxShortName);
}

// A peer with another magic or protocol version is refused in the same way as garbage.
bool Header(Reader& r)
{
    std::uint32_t magic = 0;
    std::uint32_t version = 0;
    return r.Word(magic) && r.Word(version) && magic == Magic && version == ProtocolVersion;
}

constexpr std::uint8_t QueryType = 1;
constexpr std::uint8_t AnswerType = 2;

// Whether the body decodes as a T, for checks that keep no value.
template <typename T>
bool DecodesAs(std::span<const std::uint8_t> body,
               bool (*decode)(std::span<const std::uint8_t>, T&))
{
    T value{};
    return decode(body, value);
}

} // namespace

std::size_t FrameReader::Wanted() const
{
    if (m_ready)
        return 0;
    // Until the 4-byte prefix is complete, only the rest of the prefix is wanted, so the length is
    // always read from exactly four bytes.
    if (m_buffer.size() < 4)
        return 4 - m_buffer.size();
    // With a length of 10 and 6 bytes buffered, the rest is 4 + 10 - 6 = 8 bytes.
    return 4 + std::size_t(m_length) - m_buffer.size();
}

FrameReader::Status FrameReader::Feed(std::span<const std::uint8_t> bytes)
{
    // Refusing bytes beyond Wanted keeps two frames from ever sharing the buffer.
    if (bytes.size() > Wanted())
        return Status::Malformed;
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    // A parsed length is never 0 because 0 is refused below, so 0 can mark a length not yet read.
    if (m_buffer.size() == 4 && m_length == 0) {
        m_length = std::uint32_t(m_buffer[0]) | std::uint32_t(m_buffer[1]) << 8 |
                   std::uint32_t(m_buffer[2]) << 16 | std::uint32_t(m_buffer[3]) << 24;
        // The length counts the type byte, so 0 cannot be a frame. The cap is checked before
        // reserve, so a false length never allocates its claimed size.
        if (m_length == 0 || m_length > MaxFrameBytes)
            return Status::Malformed;
        m_buffer.reserve(4 + m_length);
    }
    if (m_buffer.size() >= 4 && m_buffer.size() == 4 + std::size_t(m_length)) {
        m_ready = true;
        return Status::Ready;
    }
    return Status::NeedMore;
}

Frame FrameReader::Take()
{
    Frame frame;
    // After Ready the buffer holds at least 5 bytes, so index 4 is the type byte. It is not
    // range-checked here; DecodeAnyFrame gives false for a value outside the enum.
    frame.type = static_cast<FrameType>(m_buffer[4]);
    frame.body.assign(m_buffer.begin() + 5, m_buffer.end());
    m_buffer.clear();
    m_length = 0;
    m_ready = false;
    return frame;
}

Bytes EncodeFrame(FrameType type, std::span<const std::uint8_t> body)
{
    Writer w;
    // The length covers the type byte and the body: a 3-byte body gets a prefix of 4, and the
    // frame is 8 bytes in all.
    w.Word(static_cast<std::uint32_t>(body.size() + 1));
    w.Byte(static_cast<std::uint8_t>(type));
    w.Raw(body);
    return std::move(w.out);
}

Bytes EncodeHello(const Hello& hello)
{
    Writer w;
    w.Word(Magic);
    w.Word(ProtocolVersion);
    w.Id(hello.application);
    w.Byte(static_cast<std::uint8_t>(hello.purpose));
    w.Id(hello.instance);
    return std::move(w.out);
}

bool DecodeHello(std::span<const std::uint8_t> body, Hello& out)
{
    Reader r(body);
    std::uint8_t purpose = 0;
    if (!Header(r) || !r.Id(out.application) || !r.Byte(purpose) || !r.Id(out.instance) ||
        !r.AtEnd())
        return false;
    // Only the two known purposes are accepted before the byte is cast to Purpose.
    if (purpose != std::uint8_t(Purpose::Join) && purpose != std::uint8_t(Purpose::Query))
        return false;
    out.purpose = static_cast<Purpose>(purpose);
    return true;
}

Bytes EncodeSessionDesc(const SessionDesc& desc)
{
    Writer w;
    PutDesc(w, desc);
    return std::move(w.out);
}

bool DecodeSessionDesc(std::span<const std::uint8_t> body, SessionDesc& out)
{
    Reader r(body);
    return GetDesc(r, out) && r.AtEnd();
}

Bytes EncodeWord(std::uint32_t value)
{
    Writer w;
    w.Word(value);
    return std::move(w.out);
}

bool DecodeWord(std::span<const std::uint8_t> body, std::uint32_t& out)
{
    Reader r(body);
    return r.Word(out) && r.AtEnd();
}

Bytes EncodePlayer(const Player& player)
{
    Writer w;
    w.Word(player.id);
    w.Word(player.flags);
    w.Text(player.name, MaxShortName);
    return std::move(w.out);
}

bool DecodePlayer(std::span<const std::uint8_t> body, Player& out)
{
    Reader r(body);
    return GetPlayer(r, out) && r.AtEnd();
}

Bytes EncodeCreatePlayer(std::uint32_t flags, const std::string& name)
{
    Writer w;
    w.Word(flags);
    w.Text(name, MaxShortName);
    return std::move(w.out);
}

bool DecodeCreatePlayer(std::span<const std::uint8_t> body, std::uint32_t& flags, std::string& name)
{
    Reader r(body);
    return r.Word(flags) && r.Text(name, MaxShortName) && r.AtEnd();
}

Bytes EncodeAccepted(const Accepted& accepted)
{
    Writer w;
    w.Raw(EncodePlayer(accepted.self));
    w.Word(static_cast<std::uint32_t>(accepted.others.size()));
    for (const auto& player : accepted.others)
        w.Raw(EncodePlayer(player));
    return std::move(w.out);
}

bool DecodeAccepted(std::span<const std::uint8_t> body, Accepted& out)
{
    Reader r(body);
    std::uint32_t count = 0;
    // The count is capped before the loop, so a huge count fails at once instead of running on,
    // and each entry must still be present in full.
    if (!GetPlayer(r, out.self) || !r.Word(count) || count > MaxRosterEntries)
        return false;
    // Cleared so that a reused out does not keep players from an earlier decode.
    out.others.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        Player player;
        if (!GetPlayer(r, player))
            return false;
        out.others.push_back(std::move(player));
    }
    return r.AtEnd();
}

Bytes EncodeAddressed(const Addressed& message)
{
    Writer w;
    w.Word(message.from);
    w.Word(message.to);
    w.Raw(message.payload);
    return std::move(w.out);
}

bool DecodeAddressed(std::span<const std::uint8_t> body, Addressed& out)
{
    Reader r(body);
    if (!r.Word(out.from) || !r.Word(out.to))
        return false;
    // The payload is whatever follows the two ids, which may be nothing, so there is no AtEnd
    // check.
    const auto rest = r.Rest();
    out.payload.assign(rest.begin(), rest.end());
    return true;
}

Bytes EncodeQuery(const Guid& application, std::uint32_t nonce)
{
    Writer w;
    w.Word(Magic);
    w.Word(ProtocolVersion);
    w.Byte(QueryType);
    w.Id(application);
    w.Word(nonce);
    // The 29 bytes written are zero-padded to QuerySize.
    w.out.resize(QuerySize, 0);
    return std::move(w.out);
}

bool DecodeQuery(std::span<const std::uint8_t> datagram, Guid& application, std::uint32_t& nonce)
{
    Reader r(datagram);
    std::uint8_t type = 0;
    // Short datagrams are refused, and the padding after the nonce is ignored rather than checked.
    return datagram.size() >= QuerySize && Header(r) && r.Byte(type) && type == QueryType &&
           r.Id(application) && r.Word(nonce);
}

Bytes EncodeAnswer(std::uint32_t nonce, const SessionDesc& desc)
{
    Writer w;
    w.Word(Magic);
    w.Word(ProtocolVersion);
    w.Byte(AnswerType);
    w.Word(nonce);
    PutDesc(w, desc);
    return std::move(w.out);
}

bool DecodeAnswer(std::span<const std::uint8_t> datagram, std::uint32_t& nonce, SessionDesc& out)
{
    Reader r(datagram);
    std::uint8_t type = 0;
    // The answer must end exactly after the description; there is no padding on this side.
    return Header(r) && r.Byte(type) && type == AnswerType && r.Word(nonce) && GetDesc(r, out) &&
           r.AtEnd();
}

Bytes EncodeLobbySettings(const LobbySettings& settings)
{
    Writer w;
    w.Word(Magic);
    w.Word(ProtocolVersion);
    w.Word(settings.flags);
    w.Word(settings.maxPlayers);
    w.Id(settings.instance);
    w.Text(settings.sessionName, MaxNameBytes);
    w.Text(settings.playerName, MaxShortName);
    w.Text(settings.address, MaxAddressBytes);
    return std::move(w.out);
}

bool DecodeLobbySettings(std::span<const std::uint8_t> body, LobbySettings& out)
{
    Reader r(body);
    return Header(r) && r.Word(out.flags) && r.Word(out.maxPlayers) && r.Id(out.instance) &&
           r.Text(out.sessionName, MaxNameBytes) && r.Text(out.playerName, MaxShortName) &&
           r.Text(out.address, MaxAddressBytes) && r.AtEnd();
}

bool DecodeAnyFrame(const Frame& frame)
{
    const auto body = std::span<const std::uint8_t>(frame.body);
    switch (frame.type) {
    case FrameType::Hello:
        return DecodesAs(body, DecodeHello);
    case FrameType::Welcome:
    case FrameType::SessionInfo:
    case FrameType::SessionDesc:
        return DecodesAs(body, DecodeSessionDesc);
    case FrameType::Refuse:
    case FrameType::PlayerRemoved:
        return DecodesAs(body, DecodeWord);
    // CreatePlayer decodes into two outputs, so it cannot go through DecodesAs.
    case FrameType::CreatePlayer: {
        std::uint32_t flags = 0;
        std::string name;
        return DecodeCreatePlayer(body, flags, name);
    }
    case FrameType::PlayerAccepted:
        return DecodesAs(body, DecodeAccepted);
    case FrameType::PlayerAdded:
        return DecodesAs(body, DecodePlayer);
    case FrameType::Data:
    case FrameType::Chat:
        return DecodesAs(body, DecodeAddressed);
    case FrameType::LobbySettings:
        return DecodesAs(body, DecodeLobbySettings);
    case FrameType::DestroyPlayer:
    case FrameType::Ping:
    case FrameType::Bye:
    case FrameType::LobbyAccepted:
        // These types carry nothing, so any body at all makes the frame invalid.
        return body.empty();
    }
    // Reached for a type byte outside the enum, which Take lets through.
    return false;
}

} // namespace wire
