/*
 * Checks CPlayerData's fixed binary PlayerData record and its handling through the registry. The
 * layout runs as follows: name at 12 (12 bytes), nickname at 24 (32), email at 120 (126), a 16-bit
 * skill level at 246, then 32-bit ranking and game counts from 312. Reserved areas lie between
 * these fields, and their bytes must survive a load and a save. The checks also cover loading with
 * no key, with too short or too long a value, and with a skill level out of range. Player
 * selection, deletion with its protected default player, and the ranking rule are checked last.
 */
#include "settings/PlayerData.h"
#include "settings/Registry.h"

#include "support/MessageBoxRecorder.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class PlayerDataTest : public ::testing::Test
{
protected:
    void StoreRecord(const std::string& player, std::span<const uint8_t> record)
    {
        CRegistry registry;
        registry.OpenKey(RegistryBasePath + player, true);
        registry.WriteBinary("PlayerData", record);
    }

    std::vector<uint8_t> StoredRecord(const std::string& player)
    {
        CRegistryDatabase database;
        const auto key = database.FindKey(CRegistryDatabase::RootKey, RegistryBasePath + player);
        if (!key)
            return {};
        const auto value = database.ReadValue(*key, "PlayerData");
        return value ? value->data : std::vector<uint8_t>();
    }

    bool KeyExists(const std::string& player)
    {
        CRegistryDatabase database;
        return database.FindKey(CRegistryDatabase::RootKey, RegistryBasePath + player).has_value();
    }

    TempHome home;
    MessageBoxRecorder boxes;
};

TEST_F(PlayerDataTest, DefaultsAndEveryFieldAtItsOffset)
{
    // Defaults are the name "Player1", skill level 3 and ranking 1000, whose little-endian bytes
    // are E8 03.
    const PlayerDataRecord defaults = EncodePlayerData(CPlayerData());
    PlayerDataRecord expected{};
    std::memcpy(&expected[12], "Player1", 7);
    expected[246] = 3;
    expected[312] = 0xE8; // 1000
    expected[313] = 0x03;
    EXPECT_EQ(defaults, expected);

    CPlayerData player;
    player.reserved0[11] = 0x11;
    player.name = "Ann";
    player.nickname = "Nick";
    player.reserved56[63] = 0x56;
    player.email = "ann@example.org";
    player.skillLevel = 0x0809;
    player.reserved248[0] = 0x48;
    player.ranking = -5;
    player.reserved316 = 0x13161316;
    player.gamesPlayed = 0x01020304;
    player.gamesWon = 7;
    player.gamesLost = 0x7FFFFFFF;
    player.gamesDrawn = 9;
    const PlayerDataRecord record = EncodePlayerData(player);
    EXPECT_EQ(record[11], 0x11);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[12]), 4), std::string("Ann\0", 4));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[24]), 5), std::string("Nick\0", 5));
    EXPECT_EQ(record[119], 0x56);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[120]), 15), "ann@example.org");
    EXPECT_EQ(record[135], 0);
    EXPECT_EQ(record[246], 0x09);
    EXPECT_EQ(record[247], 0x08);
    EXPECT_EQ(record[248], 0x48);
    // A ranking of -5 is stored in two's complement, as FB FF FF FF.
    EXPECT_EQ(std::vector<uint8_t>(&record[312], &record[316]),
              (std::vector<uint8_t>{0xFB, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(std::vector<uint8_t>(&record[316], &record[320]),
              (std::vector<uint8_t>{0x16, 0x13, 0x16, 0x13}));
    EXPECT_EQ(std::vector<uint8_t>(&record[320], &record[324]), (std::vector<uint8_t>{4, 3, 2, 1}));
    EXPECT_EQ(record[324], 7);
    EXPECT_EQ(std::vector<uint8_t>(&record[328], &record[332]),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x7F}));
    EXPECT_EQ(record[332], 9);

    CPlayerData decoded;
    DecodePlayerData(record, decoded);
    EXPECT_EQ(EncodePlayerData(decoded), record);
    EXPECT_EQ(decoded.name, "Ann");
    EXPECT_EQ(decoded.email, "ann@example.org");
    EXPECT_EQ(decoded.gamesLost, 0x7FFFFFFF);
}

TEST_F(PlayerDataTest, LongTextsAreCutToTheirFields)
{
    CPlayerData player;
    // The name field holds 11 bytes plus a NUL. The 2-byte ø would need bytes 11 and 12, so it is
    // dropped whole, and the Z after it is dropped too.
    player.name = "ABCDEFGHIJ\xC3\xB8Z";
    player.nickname = std::string(40, 'n');
    player.email = std::string(130, 'e');
    const PlayerDataRecord record = EncodePlayerData(player);
    CPlayerData decoded;
    DecodePlayerData(record, decoded);
    EXPECT_EQ(decoded.name, "ABCDEFGHIJ");
    // Longer texts are cut so that a NUL still fits: 31 of 32 bytes for the nickname and 125 of
    // 126 for the email.
    EXPECT_EQ(decoded.nickname, std::string(31, 'n'));
    EXPECT_EQ(decoded.email, std::string(125, 'e'));
    // Byte 56 starts the reserved area after the nickname, and 245 is the last email byte. Both
    // stay zero, and byte 246 keeps the default skill 3, so no cut text spills into the next
    // field.
    EXPECT_EQ(record[56], 0); // the field after the nickname is untouched
    EXPECT_EQ(record[245], 0);
    EXPECT_EQ(record[246], 3);
}

TEST_F(PlayerDataTest, FirstRunCreatesTheKeyAndKeepsTheDefaults)
{
    CPlayerData player;
    // A first run creates the key and succeeds, but it writes no record and keeps the defaults.
    EXPECT_TRUE(player.LoadProfile());
    EXPECT_TRUE(KeyExists("Player1"));
    EXPECT_TRUE(StoredRecord("Player1").empty());
    EXPECT_EQ(player.ranking, 1000);
    EXPECT_EQ(player.skillLevel, 3);
    EXPECT_EQ(player.gamesPlayed, 0);
}

TEST_F(PlayerDataTest, SaveAndLoadKeepEveryByte)
{
    PlayerDataRecord stored{};
    for (std::size_t i = 0; i < stored.size(); ++i)
        stored[i] = static_cast<uint8_t>(i % 251 + 1);
    const char name[12] = "Player1";
    // Placing NULs at the end of each text field keeps the texts within their fields. Otherwise a
    // cut on load would change bytes on save.
    std::memcpy(&stored[12], name, sizeof name);
    stored[24 + 31] = 0;
    stored[120 + 125] = 0;
    stored[246] = 5;
    stored[247] = 0;
    StoreRecord("Player1", stored);

    CPlayerData player;
    ASSERT_TRUE(player.LoadProfile());
    EXPECT_EQ(player.skillLevel, 5);
    ASSERT_TRUE(player.SaveProfile());
    const auto again = StoredRecord("Player1");
    EXPECT_EQ(again, std::vector<uint8_t>(stored.begin(), stored.end()));
}

TEST_F(PlayerDataTest, SkillLevelOutsideOneToNineLoadsAsThree)
{
    // Any stored skill level outside 1 to 9, negative ones included, loads as 3.
    const std::pair<int16_t, int16_t> cases[] = {{0, 3}, {12, 3}, {-1, 3}, {1, 1}, {9, 9}};
    for (const auto& [stored, loaded] : cases) {
        CPlayerData saved;
        saved.skillLevel = stored;
        StoreRecord("Player1", EncodePlayerData(saved));
        CPlayerData player;
        ASSERT_TRUE(player.LoadProfile());
        EXPECT_EQ(player.skillLevel, loaded) << stored;
    }
}

TEST_F(PlayerDataTest, ShorterStoredValueChangesOnlyTheStartOfTheRecord)
{
    // A 24-byte value covers only the reserved bytes and the name, so the ranking set before the
    // load is kept.
    const std::vector<uint8_t> start(24, 0); // reserved and an empty name
    StoreRecord("Player1", start);
    CPlayerData player;
    player.ranking = 1234;
    ASSERT_TRUE(player.LoadProfile());
    EXPECT_EQ(player.name, "");
    EXPECT_EQ(player.ranking, 1234);
}

TEST_F(PlayerDataTest, LongerStoredValueIsNotRead)
{
    // A value longer than the record is ignored entirely, yet the load still reports success and
    // the defaults remain.
    StoreRecord("Player1", std::vector<uint8_t>(400, 0x41));
    CPlayerData player;
    EXPECT_TRUE(player.LoadProfile());
    EXPECT_EQ(player.name, "Player1");
    EXPECT_EQ(player.ranking, 1000);
}

TEST_F(PlayerDataTest, SelectPlayer)
{
    CPlayerData player;
    player.gamesWon = 4;
    // Switching players saves the current profile under the old name first. Bob has no record yet,
    // so the other fields stay as they were.
    player.SelectPlayer("Bob", true);
    EXPECT_EQ(player.name, "Bob");
    EXPECT_EQ(player.gamesWon, 4); // Bob has no profile yet: everything else stays
    CPlayerData firstPlayer;
    ASSERT_TRUE(firstPlayer.LoadProfile());
    EXPECT_EQ(firstPlayer.gamesWon, 4); // saved under Player1 before the switch

    player.gamesWon = 9;
    player.SaveProfile();
    // Loading Player1 brings back the 4 games won that were saved before the switch, not the 9
    // saved under Bob.
    player.SelectPlayer("Player1", false);
    EXPECT_EQ(player.name, "Player1");
    EXPECT_EQ(player.gamesWon, 4);

    // Names are cut to 11 characters, and the key is created under the cut name.
    player.SelectPlayer("A-very-long-player-name", false);
    EXPECT_EQ(player.name, "A-very-long");
    EXPECT_TRUE(KeyExists("A-very-long"));
}

TEST_F(PlayerDataTest, DefaultPlayerCannotBeDeleted)
{
    CPlayerData player;
    player.SaveProfile();
    // The default name is matched in any letter case, and an empty name and a trailing backslash
    // are refused too. Each attempt shows one exclamation box, and Player1's record survives them
    // all.
    for (const char* name : {"Player1", "player1", "PLAYER1", "pLaYeR1", "", "player1\\"}) {
        boxes.Clear();
        EXPECT_FALSE(player.DeletePlayer(name)) << name;
        ASSERT_EQ(boxes.Messages().size(), 1u) << name;
        EXPECT_EQ(boxes.Messages()[0].text, "Cannot delete the default player!");
        EXPECT_EQ(boxes.Messages()[0].flags & MB_ICONMASK, MB_ICONEXCLAMATION);
    }
    EXPECT_FALSE(StoredRecord("Player1").empty());
}

TEST_F(PlayerDataTest, DeletePlayerRemovesItsValuesAndKey)
{
    {
        CRegistry registry;
        registry.OpenKey(RegistryBasePath + "Bob", true);
        for (const char* value : {"AltStartPos", "MarkLast", "ShowMoves", "Sound"})
            registry.WriteInteger(value, 1);
        registry.WriteString("Board", "Default.bmp");
    }
    CPlayerData player;
    player.name = "Bob";
    player.SaveProfile();
    // The key is matched without regard to case, and deleting it leaves the program's own base key
    // in place.
    EXPECT_TRUE(player.DeletePlayer("bob"));
    EXPECT_FALSE(KeyExists("Bob"));
    EXPECT_TRUE(KeyExists("")); // the program's own key stays
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(PlayerDataTest, PlayerKeyWithSubkeysLosesItsValuesButStays)
{
    {
        CRegistry registry;
        registry.OpenKey(RegistryBasePath + "Bob\\Sub", true);
    }
    CPlayerData player;
    player.name = "Bob";
    player.SaveProfile();
    // A key that has subkeys loses its values but is not removed, and the delete still reports
    // success.
    EXPECT_TRUE(player.DeletePlayer("Bob"));
    EXPECT_TRUE(KeyExists("Bob"));
    EXPECT_TRUE(StoredRecord("Bob").empty());
}

TEST_F(PlayerDataTest, DeletingAMissingPlayerFails)
{
    CPlayerData player;
    // An unknown player makes the call fail without any message box.
    EXPECT_FALSE(player.DeletePlayer("Nobody"));
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(PlayerDataTest, RankingRule)
{
    struct Case
    {
        GameResult result;
        int level;
        int32_t ranking;
        int32_t won, lost, drawn;
    };
    // Every case fits the same rule: each level is worth two points up to level 5 and three points
    // from level 6. So a win at level 6 adds 18 and a loss at level 9 takes 27, while a draw
    // changes nothing. Every game counts as played.
    const Case cases[] = {
        {GameResult::Won, 5, 1010, 1, 0, 0}, {GameResult::Won, 6, 1018, 1, 0, 0},
        {GameResult::Won, 1, 1002, 1, 0, 0}, {GameResult::Lost, 9, 973, 0, 1, 0},
        {GameResult::Lost, 5, 990, 0, 1, 0}, {GameResult::Drawn, 9, 1000, 0, 0, 1},
    };
    for (const Case& c : cases) {
        CPlayerData player;
        player.RecordGameResult(c.result, c.level);
        EXPECT_EQ(player.ranking, c.ranking) << c.level;
        EXPECT_EQ(player.gamesPlayed, 1);
        EXPECT_EQ(player.gamesWon, c.won);
        EXPECT_EQ(player.gamesLost, c.lost);
        EXPECT_EQ(player.gamesDrawn, c.drawn);
    }
    CPlayerData loser;
    loser.ranking = 10;
    loser.RecordGameResult(GameResult::Lost, 9);
    // A ranking of 10 minus 27 gives -17.
    EXPECT_EQ(loser.ranking, -17); // no lower bound
}

} // namespace
