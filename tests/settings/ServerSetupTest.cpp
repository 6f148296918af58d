/*
 * Checks that a ServerSetup becomes a fixed 364-byte record and comes back from it. Each field
 * sits at a set offset, numbers are stored little-endian, and the game name fills a NUL-terminated
 * field of 64 bytes. Saving writes the record unchanged under DefServerSetup, while loading clears
 * allowSpectators. maxTimeSeconds is parsed from and formatted as hours:minutes:seconds text.
 */
#include "settings/ServerSetup.h"
#include "settings/Registry.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ServerSetupTest, DefaultsAndEveryFieldAtItsOffset)
{
    // A default setup encodes to zeros except spectator chat and hints (1), a maximum time of 150
    // seconds and 50 spectators.
    ServerSetupRecord expected{};
    expected[66] = 1;
    expected[68] = 1;
    expected[80] = 150;
    expected[84] = 50;
    EXPECT_EQ(EncodeServerSetup(ServerSetup()), expected);

    ServerSetup setup;
    setup.gameName = "Friday game";
    setup.allowSpectators = 1;
    // Values with two different bytes show the byte order: 0x0102 must land as 0x02 at offset 66
    // and 0x01 at 67.
    setup.allowSpectatorChat = 0x0102;
    setup.allowSpectatorHints = 0x0304;
    setup.reserved70 = {0xA0, 0xA1, 0xA2, 0xA3};
    setup.timeAttack = 0x0506;
    setup.gameMode = 1;
    setup.reserved78 = {0xB0, 0xB1};
    setup.maxTimeSeconds = 0x0A0B0C0D;
    setup.maxSpectators = 100;
    setup.reserved88[0] = 0xC0;
    setup.reserved88[275] = 0xC1;
    const ServerSetupRecord record = EncodeServerSetup(setup);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[0]), 12),
              std::string("Friday game\0", 12));
    EXPECT_EQ(record[63], 0);
    const std::pair<std::size_t, uint8_t> bytes[] = {
        {64, 1},    {65, 0},    {66, 0x02}, {67, 0x01},  {68, 0x04}, {69, 0x03},
        {70, 0xA0}, {73, 0xA3}, {74, 0x06}, {75, 0x05},  {76, 1},    {77, 0},
        {78, 0xB0}, {79, 0xB1}, {80, 0x0D}, {81, 0x0C},  {82, 0x0B}, {83, 0x0A},
        {84, 100},  {85, 0},    {88, 0xC0}, {363, 0xC1},
    };
    for (const auto& [offset, value] : bytes)
        EXPECT_EQ(record[offset], value) << offset;

    ServerSetup decoded;
    DecodeServerSetup(record, decoded);
    EXPECT_EQ(EncodeServerSetup(decoded), record);
    EXPECT_EQ(decoded.gameName, "Friday game");
}

TEST(ServerSetupTest, GameNameIsCutToItsField)
{
    ServerSetup setup;
    setup.gameName = std::string(128, 'g');
    const ServerSetupRecord record = EncodeServerSetup(setup);
    // 128 characters leave 63 of them in bytes 0 to 62; byte 63 stays the terminator and nothing
    // spills into allowSpectators.
    EXPECT_EQ(record[62], 'g');
    EXPECT_EQ(record[63], 0);
    EXPECT_EQ(record[64], 0); // allowSpectators untouched
}

TEST(ServerSetupTest, LoadForcesSpectatorsOffAndSaveKeepsTheRecord)
{
    TempHome home;
    ServerSetup stored;
    stored.allowSpectators = 1;
    stored.maxSpectators = 7;
    stored.gameName = "Hosted";
    ASSERT_TRUE(stored.SaveServerSetup());

    ServerSetup loaded;
    ASSERT_TRUE(loaded.LoadServerSetup());
    // Loading turns spectators off although 1 was stored, while the raw record read back below
    // still holds the saved 1.
    EXPECT_EQ(loaded.allowSpectators, 0);
    EXPECT_EQ(loaded.maxSpectators, 7);
    EXPECT_EQ(loaded.gameName, "Hosted");

    CRegistry registry;
    registry.OpenKey(RegistryBasePath, false);
    ServerSetupRecord raw{};
    uint32_t size = 0;
    registry.ReadBinary("DefServerSetup", raw, size);
    EXPECT_EQ(size, 364u);
    EXPECT_EQ(raw, EncodeServerSetup(stored));
}

TEST(ServerSetupTest, LoadWithoutStoredSetupKeepsTheDefaults)
{
    TempHome home;
    ServerSetup setup;
    ASSERT_TRUE(setup.LoadServerSetup());
    EXPECT_EQ(EncodeServerSetup(setup), EncodeServerSetup(ServerSetup()));
}

TEST(ServerSetupTest, ParseMaxTime)
{
    // Fields are read from the left as hours, minutes, seconds, so "2:30" is 9000 and "150" is 150
    // hours. A zero total, a negative field or a total above 2147483647 (596523*3600 + 14*60 + 7)
    // gives 150 even though 1 was set before. Parsing stops at a field that is not a number, so
    // "1:x:5" keeps only the hour.
    const std::pair<const char*, int32_t> cases[] = {
        {"00:02:30", 150},
        {"0:0:0", 150},
        {"abc", 150},
        {"1:00:00", 3600},
        {"2:30", 9000},
        {"150", 540000},
        {"", 150},
        {"0:0:45", 45},
        {" 1: 2: 3", 3723},
        {"-1:00:00", 150},
        {"1:x:5", 3600},
        {"99999999999999", 150},
        {"596523:14:07", 2147483647},
        {"596523:14:08", 150},
    };
    for (const auto& [text, seconds] : cases) {
        ServerSetup setup;
        setup.maxTimeSeconds = 1;
        setup.ParseMaxTime(text);
        EXPECT_EQ(setup.maxTimeSeconds, seconds) << text;
    }
}

TEST(ServerSetupTest, FormatMaxTime)
{
    // Hours get at least two digits and no upper limit, so 360000 seconds shows as 100 hours.
    const std::pair<int32_t, const char*> cases[] = {
        {150, "00:02:30"}, {3661, "01:01:01"}, {360000, "100:00:00"},
        {0, "00:00:00"},   {59, "00:00:59"},
    };
    for (const auto& [seconds, text] : cases) {
        ServerSetup setup;
        setup.maxTimeSeconds = seconds;
        EXPECT_EQ(setup.FormatMaxTime(), text) << seconds;
    }
}

} // namespace
