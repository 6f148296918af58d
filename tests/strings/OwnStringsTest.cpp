// The program's own numbered texts.
#include "strings/OwnStrings.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

TEST(OwnStrings, EveryIdIsListedOnce)
{
    std::set<int> seen;
    for (const OwnString& entry : OwnStringTable()) {
        // insert returns false for an id already seen, which marks the duplicate. Ids must lie
        // from 1 to 0xFFFF, the range the language files accept.
        EXPECT_TRUE(seen.insert(entry.id).second) << "string " << entry.id << " is listed twice";
        EXPECT_NE(entry.text, nullptr) << entry.id;
        EXPECT_GT(entry.id, 0);
        EXPECT_LE(entry.id, 0xFFFF);
    }
}

TEST(OwnStrings, TheQuotedTextsKeepTheirNumbers)
{
    // Language files key their texts by these numbers, so each number must keep exactly this
    // English text.
    const std::map<int, std::string> quoted = {
        {101, "&About Discora..."},
        {111, "Discora 2001"},
        {113, "Fatal Error: You need DirectX 7 or better to run Discora 2001! Terminating..."},
        {119, "All Discora 2001 registry settings have been removed."},
        {121, "Welcome to Discora Chat."},
        {122, "System> "},
        {123, "This is also a console. Type !HELP to view available commands."},
        {125, "Discora Preferences"},
        {126, "You are currently hosting a game and there are connected players.\nAre you sure "
              "you want to end this session?"},
        {127, "Computer"},
        {128, "Failed to start multiplayer game!"},
        {129, "Playing reversi"},
        {130, "Playing demo (Com vs. Com)"},
        {131, "Game Over"},
        {132, "black"},
        {133, "white"},
        {134, "Indicates what color you are playing."},
        {135, "Statistics will not be recorded for this game if you change skill level. Change "
              "level?"},
        {136, "Level: %d"},
        {137, "Multiplayer"},
        {138, "You have defeated skill level %d.\nDo you want to try the next level?"},
        {139, "Congratulations!"},
        {800, "[ERROR] Failed to load GFX. Application terminating..."},
    };
    for (const auto& [id, text] : quoted) {
        const char* own = FindOwnString(id);
        ASSERT_NE(own, nullptr) << id;
        // own is a C string; comparing it with a std::string compares the characters, not the
        // pointer.
        EXPECT_EQ(own, text) << id;
    }
    // Ids outside the table, small or large, give a null pointer rather than an empty text.
    EXPECT_EQ(FindOwnString(9), nullptr);
    EXPECT_EQ(FindOwnString(65000), nullptr);
}

} // namespace
