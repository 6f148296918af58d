/*
 * Converts the notices queued for the game into the little-endian byte layouts listed in the
 * header, and back again. The player created and player destroyed notices share one fixed 48-byte
 * shape: EncodePlayer writes it and DecodePlayer reads it, and the two notices differ only in the
 * type word. Chat carries a length word, then the text, then a NUL. Session lost is the type word
 * alone. Text is cut with CutUtf8 before encoding, and each decoder checks the size and the type
 * word before reading any other field.
 */
#include "net/session/SessionNotices.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t PlayerTypePlayer = 1;
constexpr std::size_t NameField = 32;
constexpr std::size_t ChatHeader = 20;

// Writes value low byte first over four bytes that already exist in out, so at + 4 must not pass
// out.size(). Example: 0x109 written at 0 gives 09 01 00 00.
void PutWord(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The inverse of PutWord: reads four bytes low byte first. Callers check in.size() before calling.
std::uint32_t Word(std::span<const std::uint8_t> in, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t(in[at + i]) << (8 * i);
    return value;
}

std::vector<std::uint8_t> EncodePlayer(std::uint32_t type, DPID id, std::uint32_t flags,
                                       const std::string& name)
{
    // The buffer is zero-filled, so the name field is NUL-padded and the terminator after a name
    // already sits in place.
    std::vector<std::uint8_t> out(PlayerNoticeSize, 0);
    PutWord(out, 0, type);
    PutWord(out, 4, PlayerTypePlayer);
    PutWord(out, 8, id);
    PutWord(out, 12, flags);
    // At most NameField - 1 = 31 bytes, so byte 47 always stays the NUL that a reader can rely on.
    const auto cut = CutUtf8(name, NameField - 1);
    std::copy(cut.begin(), cut.end(), out.begin() + 16);
    return out;
}

bool DecodePlayer(std::span<const std::uint8_t> in, std::uint32_t type, DPID& id,
                  std::uint32_t& flags, std::string& name)
{
    // Only the type word, id, flags and name are read; the player type word at offset 4 is not
    // checked.
    if (in.size() < PlayerNoticeSize || Word(in, 0) != type)
        return false;
    id = Word(in, 8);
    flags = Word(in, 12);
    const auto field = in.subspan(16, NameField);
    // A name with no NUL in its 32 bytes is taken whole, bounded by the subspan.
    const auto end = std::find(field.begin(), field.end(), std::uint8_t(0));
    name.assign(field.begin(), end);
    return true;
}

} // namespace

std::string CutUtf8(const std::string& text, std::size_t maxBytes)
{
    // When the text is too long, end starts at maxBytes, the first byte to be dropped. If that
    // byte is a continuation byte (10xxxxxx), its character began earlier, so end walks back to
    // the lead byte and the whole character is dropped. Example: "aé" is 61 C3 A9; with maxBytes
    // 2, text[2] = A9 is a continuation byte, end moves to 1, and the result is "a".
    if (text.size() <= maxBytes)
        return text;
    std::size_t end = maxBytes;
    // Step back over continuation bytes so no character is split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::uint32_t NoticeType(std::span<const std::uint8_t> notice)
{
    // Lets a caller choose which decoder to apply. The 0 returned for short input is not one of
    // the type words this file writes.
    return notice.size() < 4 ? 0 : Word(notice, 0);
}

bool DecodeNotice(std::span<const std::uint8_t> notice, DPMSG_CREATEPLAYERORGROUP& out)
{
    return DecodePlayer(notice, DPSYS_CREATEPLAYERORGROUP, out.dpId, out.dwFlags, out.shortName);
}

bool DecodeNotice(std::span<const std::uint8_t> notice, DPMSG_DESTROYPLAYERORGROUP& out)
{
    return DecodePlayer(notice, DPSYS_DESTROYPLAYERORGROUP, out.dpId, out.dwFlags, out.shortName);
}

bool DecodeNotice(std::span<const std::uint8_t> notice, DPMSG_CHAT& out)
{
    if (notice.size() < ChatHeader || Word(notice, 0) != DPSYS_CHAT)
        return false;
    const std::uint32_t length = Word(notice, 16);
    // The length comes from the bytes themselves, so it is checked against what follows the header
    // before the subspan. The subtraction cannot wrap, because the size is at least ChatHeader
    // here.
    if (length > notice.size() - ChatHeader)
        return false;
    out.idFromPlayer = Word(notice, 8);
    out.idToPlayer = Word(notice, 12);
    const auto text = notice.subspan(ChatHeader, length);
    // The text stops at an embedded NUL if one comes before length bytes.
    out.text.assign(text.begin(), std::find(text.begin(), text.end(), std::uint8_t(0)));
    return true;
}

std::vector<std::uint8_t> EncodeNotice(const DPMSG_CREATEPLAYERORGROUP& notice)
{
    return EncodePlayer(DPSYS_CREATEPLAYERORGROUP, notice.dpId, notice.dwFlags, notice.shortName);
}

std::vector<std::uint8_t> EncodeNotice(const DPMSG_DESTROYPLAYERORGROUP& notice)
{
    return EncodePlayer(DPSYS_DESTROYPLAYERORGROUP, notice.dpId, notice.dwFlags, notice.shortName);
}

std::vector<std::uint8_t> EncodeSessionLostNotice()
{
    std::vector<std::uint8_t> out(SessionLostNoticeSize, 0);
    PutWord(out, 0, DPSYS_SESSIONLOST);
    return out;
}

std::vector<std::uint8_t> EncodeNotice(const DPMSG_CHAT& notice)
{
    const auto text = CutUtf8(notice.text, MaxChatTextBytes);
    // The length word holds the byte count after cutting, and the extra byte is the zeroed NUL
    // after the text. Example: 5 bytes of text give a 26-byte notice.
    std::vector<std::uint8_t> out(ChatHeader + text.size() + 1, 0);
    PutWord(out, 0, DPSYS_CHAT);
    PutWord(out, 8, notice.idFromPlayer);
    PutWord(out, 12, notice.idToPlayer);
    PutWord(out, 16, static_cast<std::uint32_t>(text.size()));
    std::copy(text.begin(), text.end(), out.begin() + ChatHeader);
    return out;
}
