#pragma once

// The notices the service queues for the game (sender DPID_SYSMSG), as bytes
// that Receive hands out and as the fields the game reads from them. Every
// notice starts with its type word; all words are 32-bit little-endian.
//
//   player created   (48 bytes): 0 type 3, 4 player type 1, 8 id, 12 flags,
//                                16 short name, 32 bytes, NUL-terminated
//   player destroyed (48 bytes): 0 type 5, 4 player type 1, 8 id, 12 flags,
//                                16 short name, 32 bytes, NUL-terminated
//   session lost      (4 bytes): 0 type 0x31
//   chat        (21 + n bytes): 0 type 0x109, 4 flags 0, 8 from id, 12 to id,
//                                16 text length n, 20 n bytes of text, NUL

#include "net/session/SessionTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct DPMSG_CREATEPLAYERORGROUP
{
    DPID dpId = 0;
    std::uint32_t dwFlags = 0; // DPPLAYER_SERVERPLAYER, DPPLAYER_SPECTATOR
    std::string shortName;
};

struct DPMSG_DESTROYPLAYERORGROUP
{
    DPID dpId = 0;
    std::uint32_t dwFlags = 0;
    std::string shortName;
};

struct DPMSG_CHAT
{
    DPID idFromPlayer = 0;
    DPID idToPlayer = 0;
    std::string text;
};

inline constexpr std::size_t PlayerNoticeSize = 48;
inline constexpr std::size_t SessionLostNoticeSize = 4;

// The type word of a notice, 0 when the bytes are too short to hold one.
std::uint32_t NoticeType(std::span<const std::uint8_t> notice);

// Decoders: false when the bytes are not a notice of that type or are cut
// short; they never read past the bytes given.
bool DecodeNotice(std::span<const std::uint8_t> notice, DPMSG_CREATEPLAYERORGROUP& out);
bool DecodeNotice(std::span<const std::uint8_t> notice, DPMSG_DESTROYPLAYERORGROUP& out);
bool DecodeNotice(std::span<const std::uint8_t> notice, DPMSG_CHAT& out);

std::vector<std::uint8_t> EncodeNotice(const DPMSG_CREATEPLAYERORGROUP& notice);
std::vector<std::uint8_t> EncodeNotice(const DPMSG_DESTROYPLAYERORGROUP& notice);
std::vector<std::uint8_t> EncodeSessionLostNotice();
std::vector<std::uint8_t> EncodeNotice(const DPMSG_CHAT& notice);

// Cuts UTF-8 text to at most maxBytes bytes without splitting a character.
std::string CutUtf8(const std::string& text, std::size_t maxBytes);
