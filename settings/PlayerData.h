#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The name of the profile loaded at start; its key holds the options, the
// window placement and the saved game of this run.
extern std::string CurrentPlayerName;

constexpr std::size_t PlayerDataSize = 336;
using PlayerDataRecord = std::array<uint8_t, PlayerDataSize>;

// Field sizes of the stored record, NUL included.
constexpr std::size_t PlayerNameSize = 12;
constexpr std::size_t PlayerNicknameSize = 32;
constexpr std::size_t PlayerEmailSize = 126;

enum class GameResult
{
    Won,
    Lost,
    Drawn
};

// The player's profile and statistics, kept as the 336-byte "PlayerData"
// value under the player's key. Texts longer than their fields are cut to
// fit (at a character boundary) when the record is written.
class CPlayerData
{
public:
    CPlayerData() = default;
    virtual ~CPlayerData() = default;

    // Reads the profile of the player named by `name`, creating the key when
    // it is missing; false on a store failure, with the profile as it was.
    bool LoadProfile();
    bool SaveProfile();
    // Saves first when `save` is set; a player without a stored profile keeps
    // every field but the name.
    void SelectPlayer(const std::string& text, bool save);
    // Removes the stored data of `player` (of `name` when empty); the default
    // player is refused with a message.
    bool DeletePlayer(const std::string& player);
    // Counts a finished game against the computer at skill level `level`.
    void RecordGameResult(GameResult result, int level);

    std::array<uint8_t, 12> reserved0{};
    std::string name = "Player1";
    std::string nickname;
    std::array<uint8_t, 64> reserved56{};
    std::string email;
    int16_t skillLevel = 3;
    std::array<uint8_t, 64> reserved248{};
    int32_t ranking = 1000;
    int32_t reserved316 = 0;
    int32_t gamesPlayed = 0;
    int32_t gamesWon = 0;
    int32_t gamesLost = 0;
    int32_t gamesDrawn = 0;
};

PlayerDataRecord EncodePlayerData(const CPlayerData& player);
void DecodePlayerData(std::span<const uint8_t, PlayerDataSize> record, CPlayerData& player);
