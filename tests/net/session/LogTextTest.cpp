// Names and other text from peers in the log: one line each, never the
// program's own words, and two players of one name told apart.
#include "net/session/LogText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(LogText, EscapesWhatCouldBreakOrForgeALine)
{
    const std::vector<std::pair<std::string, QString>> cases{
        {"Guest", "Guest"},
        {"J\xc3\xbcrgen O'Neil \"Ace\"", QString::fromUtf8("Jürgen O'Neil \"Ace\"")},
        {"Guest\ndiscora.net: Guest left", "Guest\\ndiscora.net: Guest left"},
        {"a\rb\tc", "a\\rb\\tc"},
        {"back\\slash", "back\\\\slash"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"\x1b[2Jbell\x07", "\\x1b[2Jbell\\x07"},
        {"del\x7f", "del\\x7f"},
        {"c1\xc2\x85", "c1\\x85"},                         // NEL
        {"\u202eevil", "\\u{202e}evil"},                   // right-to-left override
        {"line\u2028sep", "line\\u{2028}sep"},             // line separator
        {"bad\xff", QString::fromUtf8("bad\xef\xbf\xbd")}, // not UTF-8: the replacement
    };
    for (const auto& [text, logged] : cases)
        EXPECT_EQ(LogText(text), logged) << text;
}

TEST(LogText, APlayerIsNamedInQuotesWithTheId)
{
    EXPECT_EQ(LogPlayer("Guest", 3), "\"Guest\" (id 3)");
    EXPECT_NE(LogPlayer("Guest", 3), LogPlayer("Guest", 4));
    // A quote in the name cannot close the quotes early.
    EXPECT_EQ(LogPlayer("Guest\" (id 3)", 5), "\"Guest\\\" (id 3)\" (id 5)");
}

} // namespace
