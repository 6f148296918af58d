/*
 * Converts the multiplayer hosting defaults between the ServerSetup fields and a fixed 364-byte
 * record, and keeps that record as one binary value of the program's registry key. Loading reads
 * the stored record over an encoding of the current fields and decodes it back; saving encodes and
 * writes it. A registry failure shows its message and returns false. The maximum game time is held
 * in seconds and read and written as colon-separated text.
 */
#include "settings/ServerSetup.h"

#include "settings/RecordFields.h"
#include "settings/Registry.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>

namespace {
constexpr const char* ServerSetupValue = "DefServerSetup";
constexpr int32_t DefaultMaxTimeSeconds = 150;
// Larger numbers are held at this size, which no time fitting the field reaches.
constexpr int64_t NumberLimit = 1'000'000'000'000;

// Reads one number as "%d" does (spaces, a sign, digits), advancing `p`; false
// when there is none.
bool ScanInteger(const char*& p, int64_t& value)
{
    const char* q = p;
    while (std::isspace(static_cast<unsigned char>(*q)))
        ++q;
    const bool negative = *q == '-';
    if (*q == '+' || *q == '-')
        ++q;
    if (!std::isdigit(static_cast<unsigned char>(*q)))
        return false;
    int64_t number = 0;
    for (; std::isdigit(static_cast<unsigned char>(*q)); ++q)
        number = std::min(number * 10 + (*q - '0'), NumberLimit);
    value = negative ? -number : number;
    // `p` moves only on success; on failure it stays where it was, before any spaces or sign.
    p = q;
    return true;
}
} // namespace

// The offsets below run from 0 to 363: the 64-byte name, int16 fields from 64, int32 fields from
// 80 and the 276 reserved bytes from 88.
static_assert(std::tuple_size_v<ServerSetupRecord> == 364);

ServerSetupRecord EncodeServerSetup(const ServerSetup& setup)
{
    ServerSetupRecord record{};
    PutText(record, 0, GameNameSize, setup.gameName);
    PutInt16(record, 64, setup.allowSpectators);
    PutInt16(record, 66, setup.allowSpectatorChat);
    PutInt16(record, 68, setup.allowSpectatorHints);
    PutBytes(record, 70, setup.reserved70);
    PutInt16(record, 74, setup.timeAttack);
    PutInt16(record, 76, setup.gameMode);
    PutBytes(record, 78, setup.reserved78);
    PutInt32(record, 80, setup.maxTimeSeconds);
    PutInt32(record, 84, setup.maxSpectators);
    PutBytes(record, 88, setup.reserved88);
    return record;
}

void DecodeServerSetup(std::span<const uint8_t, ServerSetupSize> record, ServerSetup& setup)
{
    setup.gameName = GetText(record, 0, GameNameSize);
    setup.allowSpectators = GetInt16(record, 64);
    setup.allowSpectatorChat = GetInt16(record, 66);
    setup.allowSpectatorHints = GetInt16(record, 68);
    GetBytes(record, 70, setup.reserved70);
    setup.timeAttack = GetInt16(record, 74);
    setup.gameMode = GetInt16(record, 76);
    GetBytes(record, 78, setup.reserved78);
    setup.maxTimeSeconds = GetInt32(record, 80);
    setup.maxSpectators = GetInt32(record, 84);
    GetBytes(record, 88, setup.reserved88);
}

bool ServerSetup::LoadServerSetup()
{
    try {
        CRegistry registry;
        registry.OpenKey(RegistryBasePath, true);
        if (registry.ValueExists(ServerSetupValue)) {
            // The record starts as the current fields encoded, so any bytes the read does not
            // overwrite decode back to their present values.
            ServerSetupRecord record = EncodeServerSetup(*this);
            uint32_t size = 0;
            registry.ReadBinary(ServerSetupValue, record, size);
            DecodeServerSetup(record, *this);
        }
    } catch (const ERegistryException& error) {
        error.ShowMessage();
        return false;
    }
    // Placed after the try, so it applies whether or not a value was stored; a failed load returns
    // before reaching it.
    allowSpectators = 0;
    return true;
}

bool ServerSetup::SaveServerSetup()
{
    try {
        CRegistry registry;
        registry.OpenKey(RegistryBasePath, true);
        registry.WriteBinary(ServerSetupValue, EncodeServerSetup(*this));
    } catch (const ERegistryException& error) {
        error.ShowMessage();
        return false;
    }
    return true;
}

void ServerSetup::ParseMaxTime(const std::string& text)
{
    int64_t fields[3] = {0, 0, 0};
    const char* p = text.c_str();
    // Reads up to three numbers split by ':'; a missing or malformed part stops the loop and
    // leaves the rest at 0. So "1:30" is 1 hour 30 minutes, (60 + 30) * 60 = 5400 seconds, and
    // "90" is 90 hours.
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (*p != ':')
                break;
            ++p;
        }
        if (!ScanInteger(p, fields[i]))
            break;
    }
    // Worked out wide, so no text can overflow; what does not fit the field is
    // no usable time either.
    const int64_t total = (fields[0] * 60 + fields[1]) * 60 + fields[2];
    maxTimeSeconds =
        (total < 1 || total > INT32_MAX) ? DefaultMaxTimeSeconds : static_cast<int32_t>(total);
}

std::string ServerSetup::FormatMaxTime() const
{
    // 3725 seconds gives hours 1, minutes (3725 - 3600) / 60 = 2 and seconds 5, printed as
    // "01:02:05"; precision 2 pads each part to two digits but does not cut longer hours.
    const int32_t s = maxTimeSeconds;
    const int32_t hours = s / 3600;
    const int32_t minutes = (s - hours * 3600) / 60;
    const int32_t seconds = s % 60;
    char text[40];
    std::snprintf(text, sizeof text, "%2.2" PRId32 ":%2.2" PRId32 ":%2.2" PRId32, hours, minutes,
                  seconds);
    return text;
}
