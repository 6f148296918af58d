// Addresses as a player types them, notices as the game reads them, and the
// options of a lobby-launched start.
#include "SessionTestSupport.h"

#include "net/session/LobbyArguments.h"

#include <gtest/gtest.h>

namespace {

// Each case parses into a fresh SessionAddress, and host and port are checked only when the text
// is accepted. Blank text is accepted as an empty host with port 0, and spaces around the text are
// trimmed. A bare IPv6 address is taken whole as the host rather than split at its last colon, so
// an IPv6 host needs brackets to carry a port, and brackets around a plain name are refused.
TEST(SessionAddress, TheFormsAPlayerTypes)
{
    struct Case
    {
        std::string text;
        bool valid;
        std::string host;
        std::uint16_t port;
    };
    const std::vector<Case> cases{
        {"", true, "", 0},
        {"   ", true, "", 0},
        {"example.org", true, "example.org", 0},
        {" 192.0.2.7 ", true, "192.0.2.7", 0},
        {"192.0.2.7:28001", true, "192.0.2.7", 28001},
        {"::1", true, "::1", 0},
        {"2001:db8::7", true, "2001:db8::7", 0},
        {"[2001:db8::7]", true, "2001:db8::7", 0},
        {"[2001:db8::7]:65535", true, "2001:db8::7", 65535},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:", false, "", 0},
        {"host:12x", false, "", 0},
        {"[::1", false, "", 0},
        {"[::1]x", false, "", 0},
        {"[host]:1", false, "", 0},
        {"two words", false, "", 0},
        {"a/b", false, "", 0},
        {std::string(300, 'h'), false, "", 0},
    };
    for (const auto& c : cases) {
        SessionAddress parsed;
        EXPECT_EQ(ParseSessionAddress(c.text, parsed), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(parsed.host, c.host) << c.text;
            EXPECT_EQ(parsed.port, c.port) << c.text;
        }
    }
}

TEST(SessionNotices, LayoutsAndCutOffBytes)
{
    // The layout follows from the checks below: the player id is at byte 8, flags are
    // little-endian from byte 12 (0x200 puts 0x02 in byte 13), and the NUL-terminated name starts
    // at byte 16.
    const auto created = EncodeNotice(DPMSG_CREATEPLAYERORGROUP{7, DPPLAYER_SPECTATOR, "Watcher"});
    ASSERT_EQ(created.size(), PlayerNoticeSize);
    EXPECT_EQ(NoticeType(created), DPSYS_CREATEPLAYERORGROUP);
    EXPECT_EQ(created[8], 7);
    EXPECT_EQ(created[13], 0x02); // the spectator flag 0x200
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&created[16])), "Watcher");
    // A chat notice is sized by its text. Here a 20-byte head plus "hi" plus its NUL gives 23
    // bytes, with the text from byte 20 and the terminator at byte 22.
    const auto chat = EncodeNotice(DPMSG_CHAT{3, 0, "hi"});
    ASSERT_EQ(chat.size(), 23u);
    EXPECT_EQ(chat[20], 'h');
    EXPECT_EQ(chat[22], 0);
    // The session-lost notice is only its 4-byte little-endian type field, with no body.
    EXPECT_EQ(EncodeSessionLostNotice(), (std::vector<std::uint8_t>{0x31, 0, 0, 0}));

    // Every prefix of a notice is refused by its decoder, never read past.
    for (std::size_t cut = 0; cut < created.size(); ++cut) {
        DPMSG_CREATEPLAYERORGROUP notice;
        EXPECT_FALSE(DecodeNotice(std::span(created).first(cut), notice)) << cut;
    }
    // Only prefixes up to size - 2 are checked, so the prefix that drops just the final NUL is not
    // part of this loop.
    for (std::size_t cut = 0; cut < chat.size() - 1; ++cut) {
        DPMSG_CHAT notice;
        EXPECT_FALSE(DecodeNotice(std::span(chat).first(cut), notice)) << cut;
    }
    // A complete create notice is refused by the destroy decoder, so decoders check the type field
    // and not only the length.
    DPMSG_DESTROYPLAYERORGROUP wrongType;
    EXPECT_FALSE(DecodeNotice(created, wrongType));
    // Fewer than the 4 type bytes give a type of 0 rather than a read past the end.
    EXPECT_EQ(NoticeType(std::span(created).first(3)), 0u);
}

// At most 31 bytes survive, and a UTF-8 sequence that would cross that limit is dropped whole.
// Example: 30 'a' plus the 2-byte "é" is 32 bytes, so the "é" goes, while 28 'a' plus the 3-byte
// "€" is exactly 31 and stays.
TEST(SessionNotices, TextIsCutAtACharacterBoundary)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"short", "short"},
        {std::string(31, 'a'), std::string(31, 'a')},
        {std::string(32, 'a'), std::string(31, 'a')},
        {std::string(30, 'a') + "\xc3\xa9", std::string(30, 'a')},
        {std::string(29, 'a') + "\xe2\x82\xac", std::string(29, 'a')},
        {std::string(28, 'a') + "\xe2\x82\xac", std::string(28, 'a') + "\xe2\x82\xac"},
    };
    for (const auto& [text, cut] : cases)
        EXPECT_EQ(CutUtf8(text, MaxShortNameBytes), cut) << text;
}

// Each argument list goes through ApplyLobbyArguments for validity and LobbySettingsFromArguments
// for settings, which exist only for a valid lobby start. Accepted settings are then turned back
// into options by LobbyArguments and parsed again, and must give the same flags, address, player
// name and session name.
TEST(LobbyArguments, AStartByALobby)
{
    struct Case
    {
        QStringList arguments;
        bool lobbied;
        bool valid;
        std::uint32_t flags;
        std::string address;
    };
    // A plain start is valid but not lobbied, and an empty join address is accepted and stays
    // empty. Create and join together, a max-players value of 1, an address with a blank and port
    // 70000 are all refused with no settings.
    const std::vector<Case> cases{
        {{"discora"}, false, true, 0, ""},
        {{"discora", "--lobby-create", "--session-name", "Fri", "--player-name", "Ann"},
         true,
         true,
         DPLCONNECTION_CREATESESSION,
         ""},
        {{"discora", "--lobby-join", "", "--player-name", "Bob"},
         true,
         true,
         DPLCONNECTION_JOINSESSION,
         ""},
        {{"discora", "--lobby-join", "[::1]:5000"},
         true,
         true,
         DPLCONNECTION_JOINSESSION,
         "[::1]:5000"},
        {{"discora", "--lobby-join", "a b"}, false, false, 0, ""},
        {{"discora", "--lobby-create", "--lobby-join", "x"}, false, false, 0, ""},
        {{"discora", "--lobby-create", "--max-players", "1"}, false, false, 0, ""},
        {{"discora", "--port", "70000"}, false, false, 0, ""},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(ApplyLobbyArguments(c.arguments, error), c.valid)
            << c.arguments.join(' ').toStdString();
        const auto settings = LobbySettingsFromArguments(c.arguments);
        ASSERT_EQ(settings.has_value(), c.lobbied) << c.arguments.join(' ').toStdString();
        if (settings) {
            EXPECT_EQ(settings->dwFlags, c.flags);
            EXPECT_EQ(settings->address, c.address);
            // What discora-lobby start passes gives the same settings back.
            const auto again =
                LobbySettingsFromArguments(QStringList{"discora"} + LobbyArguments(*settings));
            ASSERT_TRUE(again);
            EXPECT_EQ(again->dwFlags, settings->dwFlags);
            EXPECT_EQ(again->address, settings->address);
            EXPECT_EQ(again->playerShortName, settings->playerShortName);
            EXPECT_EQ(again->sessionDesc.sessionName, settings->sessionDesc.sessionName);
        }
    }
    // Clears DISCORA_PORT after the cases so later tests do not see it in the environment.
    qunsetenv("DISCORA_PORT");
}

} // namespace
