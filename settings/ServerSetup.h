#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

constexpr std::size_t ServerSetupSize = 364;
using ServerSetupRecord = std::array<uint8_t, ServerSetupSize>;
constexpr std::size_t GameNameSize = 64;

// The defaults for hosting a multiplayer game, kept as the 364-byte
// "DefServerSetup" value of the program's own key.
class ServerSetup
{
public:
    ServerSetup() = default;
    virtual ~ServerSetup() = default;

    // Spectators always start off, whatever was stored.
    bool LoadServerSetup();
    bool SaveServerSetup();

    // "h:m:s", the first number always hours; no positive time gives 150 seconds.
    void ParseMaxTime(const std::string& text);
    // "hh:mm:ss", the hours not limited to two digits.
    std::string FormatMaxTime() const;

    std::string gameName;
    int16_t allowSpectators = 0;
    int16_t allowSpectatorChat = 1;
    int16_t allowSpectatorHints = 1;
    std::array<uint8_t, 4> reserved70{};
    int16_t timeAttack = 0;
    int16_t gameMode = 0;
    std::array<uint8_t, 2> reserved78{};
    int32_t maxTimeSeconds = 150;
    int32_t maxSpectators = 50;
    std::array<uint8_t, 276> reserved88{};
};

ServerSetupRecord EncodeServerSetup(const ServerSetup& setup);
void DecodeServerSetup(std::span<const uint8_t, ServerSetupSize> record, ServerSetup& setup);
