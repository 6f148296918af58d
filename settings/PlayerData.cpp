/*
 * Keeps a player's profile in the store as one 336-byte binary value, under the base path joined
 * with the player's name cut to 12 bytes. It converts between that record and CPlayerData field by
 * field at fixed offsets. Loading starts from the encoded current fields, so bytes a shorter
 * stored value does not cover keep their present values; saving writes the whole record. Deleting
 * removes a fixed list of values and then the key. Statistics are updated with 32-bit wrapping
 * arithmetic.
 */
#include "settings/PlayerData.h"

#include "settings/MessageBox.h"
#include "settings/RecordFields.h"
#include "settings/Registry.h"

#include <algorithm>
#include <cctype>

std::string CurrentPlayerName = "Player1";

namespace {

constexpr const char* PlayerDataValue = "PlayerData";

std::string PlayerKey(const std::string& name)
{
    // The name passes through FitText, so names that agree in their first 11 bytes share one key.
    return RegistryBasePath + FitText(name, PlayerNameSize);
}

std::string UpperCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The counters wrap like the 32-bit fields they are, also for a record edited
// from outside to hold the largest value.
void Add(int32_t& counter, int32_t amount)
{
    // Adding as unsigned avoids signed overflow; for example, 2147483647 plus 1 gives -2147483648.
    counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + static_cast<uint32_t>(amount));
}

} // namespace

// The last field ends at 332 + 4 = 336, so the layout fills the record exactly.
static_assert(std::tuple_size_v<PlayerDataRecord> == 336);

PlayerDataRecord EncodePlayerData(const CPlayerData& player)
{
    // The fields tile the record with no gaps; for example, email spans bytes 120 to 245 and
    // skillLevel starts at 246.
    PlayerDataRecord record{};
    PutBytes(record, 0, player.reserved0);
    PutText(record, 12, PlayerNameSize, player.name);
    PutText(record, 24, PlayerNicknameSize, player.nickname);
    PutBytes(record, 56, player.reserved56);
    PutText(record, 120, PlayerEmailSize, player.email);
    PutInt16(record, 246, player.skillLevel);
    PutBytes(record, 248, player.reserved248);
    PutInt32(record, 312, player.ranking);
    PutInt32(record, 316, player.reserved316);
    PutInt32(record, 320, player.gamesPlayed);
    PutInt32(record, 324, player.gamesWon);
    PutInt32(record, 328, player.gamesLost);
    PutInt32(record, 332, player.gamesDrawn);
    return record;
}

void DecodePlayerData(std::span<const uint8_t, PlayerDataSize> record, CPlayerData& player)
{
    GetBytes(record, 0, player.reserved0);
    player.name = GetText(record, 12, PlayerNameSize);
    player.nickname = GetText(record, 24, PlayerNicknameSize);
    GetBytes(record, 56, player.reserved56);
    player.email = GetText(record, 120, PlayerEmailSize);
    player.skillLevel = GetInt16(record, 246);
    GetBytes(record, 248, player.reserved248);
    player.ranking = GetInt32(record, 312);
    player.reserved316 = GetInt32(record, 316);
    player.gamesPlayed = GetInt32(record, 320);
    player.gamesWon = GetInt32(record, 324);
    player.gamesLost = GetInt32(record, 328);
    player.gamesDrawn = GetInt32(record, 332);
}

bool CPlayerData::LoadProfile()
{
    try {
        CRegistry registry;
        // Create is set so that a new player gets a key. The first load then finds no value and
        // keeps the fields the object already has.
        registry.OpenKey(PlayerKey(name), true);
        if (registry.ValueExists(PlayerDataValue)) {
            // The stored bytes land on the record as it stands, as a read into
            // the record itself would: a shorter value changes only its start.
            PlayerDataRecord record = EncodePlayerData(*this);
            uint32_t size = 0;
            // The returned size is not used. When the value is not binary or is too large,
            // ReadBinary shows its own message and leaves the record as encoded, so decoding
            // changes nothing.
            registry.ReadBinary(PlayerDataValue, record, size);
            DecodePlayerData(record, *this);
        }
    } catch (const ERegistryException& error) {
        error.ShowMessage();
        return false;
    }
    // An out-of-range level, such as one from a record edited from outside, falls back to 3. A
    // failed load returns before reaching this check.
    if (skillLevel < 1 || skillLevel > 9)
        skillLevel = 3;
    return true;
}

bool CPlayerData::SaveProfile()
{
    try {
        CRegistry registry;
        registry.OpenKey(PlayerKey(name), true);
        registry.WriteBinary(PlayerDataValue, EncodePlayerData(*this));
    } catch (const ERegistryException& error) {
        error.ShowMessage();
        return false;
    }
    return true;
}

void CPlayerData::SelectPlayer(const std::string& text, bool save)
{
    if (save)
        SaveProfile();
    // The name is cut before loading, so the key that is read is the same one SaveProfile later
    // writes.
    name = FitText(text, PlayerNameSize);
    LoadProfile();
}

bool CPlayerData::DeletePlayer(const std::string& player)
{
    // Upper-casing makes any spelling of PLAYER1 be refused. The key lookup itself ignores case,
    // so the upper-cased path still finds a key stored in mixed case.
    const std::string upper = UpperCase(player.empty() ? name : player);
    // "PLAYER1\" names the same key as "PLAYER1" (a trailing separator is allowed).
    if (upper == "PLAYER1" || upper == "PLAYER1\\") {
        ShowMessageBox("Cannot delete the default player!", "Discora 2001", MB_ICONEXCLAMATION);
        return false;
    }
    const std::string path = RegistryBasePath + upper;
    try {
        CRegistry registry;
        // The key is not created here. A missing player raises OPENKEY, which is shown and
        // reported as false.
        registry.OpenKey(path, false);
        // Each value is deleted on its own. DeleteValue shows a message for a missing value
        // instead of throwing, so the loop always reaches every name.
        for (const char* value : {"AltStartPos", "MarkLast", "ShowMoves", "Sound", "WindowsPos",
                                  "PlayerData", "SavedGame"})
            registry.DeleteValue(value);
        // Closing first makes DeleteKey resolve the full path from the root key. A key that still
        // has subkeys is kept.
        registry.CloseKey();
        registry.DeleteKey(path);
    } catch (const ERegistryException& error) {
        error.ShowMessage();
        return false;
    }
    return true;
}

void CPlayerData::RecordGameResult(GameResult result, int level)
{
    // Levels above 5 count three times instead of twice: level 4 moves the ranking by 8, while
    // level 6 moves it by 18. A draw leaves the ranking unchanged.
    const int32_t weight = level > 5 ? 3 * level : 2 * level;
    Add(gamesPlayed, 1);
    switch (result) {
    case GameResult::Drawn:
        Add(gamesDrawn, 1);
        break;
    case GameResult::Won:
        Add(gamesWon, 1);
        Add(ranking, weight);
        break;
    case GameResult::Lost:
        Add(gamesLost, 1);
        Add(ranking, -weight);
        break;
    }
}
