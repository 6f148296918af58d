// The lobby hand-over inside one process: settings given at start, settings
// sent to a waiting copy over its local socket, and ConnectEx both ways.
#include "SessionTestSupport.h"

#include "net/session/LobbyClient.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

namespace {

class LobbyClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
    static DPLCONNECTION Join(const std::string& address, const std::string& player)
    {
        DPLCONNECTION settings;
        settings.dwFlags = DPLCONNECTION_JOINSESSION;
        settings.address = address;
        settings.playerShortName = player;
        return settings;
    }
    QTemporaryDir runtime;
    SessionConfig config = LoopbackConfig({});
};

TEST_F(LobbyClientTest, NotLobbiedUntilSettingsArrive)
{
    CLobbyClient lobby(TestApplication, std::nullopt, config);
    DPLCONNECTION settings;
    EXPECT_EQ(lobby.GetConnectionSettings(0, settings), DPERR_NOTLOBBIED);
    std::unique_ptr<CSessionService> session;
    EXPECT_EQ(lobby.ConnectEx(0, session), DPERR_NOTLOBBIED);
    std::uint32_t flags = 0, size = 4, word = 0;
    EXPECT_EQ(lobby.ReceiveLobbyMessage(0, 0, flags, &word, size), DPERR_NOMESSAGES);
}

TEST_F(LobbyClientTest, ALobbyLaunchedHostAndPlayerMeet)
{
    DPLCONNECTION create;
    create.dwFlags = DPLCONNECTION_CREATESESSION;
    create.sessionDesc.sessionName = "Lobby game";
    create.sessionDesc.dwMaxPlayers = 2;
    create.playerShortName = "Ann";
    CLobbyClient hostLobby(TestApplication, create, config);
    DPLCONNECTION seen;
    ASSERT_EQ(hostLobby.GetConnectionSettings(0, seen), DP_OK);
    EXPECT_EQ(seen.sessionDesc.guidApplication, TestApplication);
    std::unique_ptr<CSessionService> host;
    ASSERT_EQ(hostLobby.ConnectEx(0, host), DP_OK);
    DPID hostId = 0;
    ASSERT_EQ(host->CreatePlayer(hostId, "Ann", DPPLAYER_SERVERPLAYER), DP_OK);

    // The joining copy searches by name at the address, polled as the status
    // dialog does; a wrong name is never joined, not even once the right one
    // has been found there.
    auto wrong = Join(LoopbackAddress(*host), "Bob");
    wrong.sessionDesc.sessionName = "Another game";
    CLobbyClient lost(TestApplication, wrong, config);
    std::unique_ptr<CSessionService> none;
    EXPECT_EQ(lost.ConnectEx(DPCONNECT_RETURNSTATUS, none), DPERR_CONNECTING);

    auto join = Join(LoopbackAddress(*host), "Bob");
    join.sessionDesc.sessionName = "Lobby game";
    CLobbyClient playerLobby(TestApplication, join, config);
    std::unique_ptr<CSessionService> player;
    HRESULT result = DPERR_CONNECTING;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return (result = playerLobby.ConnectEx(DPCONNECT_RETURNSTATUS, player)) != DPERR_CONNECTING;
    }));
    ASSERT_EQ(result, DP_OK);
    for (int poll = 0; poll < 25; ++poll) {
        EXPECT_EQ(lost.ConnectEx(DPCONNECT_RETURNSTATUS, none), DPERR_CONNECTING);
        QTest::qWait(20);
    }
    EXPECT_EQ(none, nullptr);
    DPID playerId = 0;
    ASSERT_EQ(player->CreatePlayer(playerId, "Bob", 0), DP_OK);
    std::string name;
    EXPECT_EQ(host->GetPlayerName(playerId, name), DP_OK);
    EXPECT_EQ(name, "Bob");
}

TEST_F(LobbyClientTest, AWaitingCopyTakesSettingsFromItsPrivateSocket)
{
    CLobbyClient lobby(TestApplication, std::nullopt, config);
    ASSERT_EQ(lobby.WaitForConnectionSettings(0), DP_OK);
    const QString path = lobby.WaitSocketPath();
    ASSERT_TRUE(path.startsWith(runtime.path()));
    const QFileInfo folder(QFileInfo(path).absolutePath());
    EXPECT_EQ(folder.permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              0);
    EXPECT_EQ(CLobbyClient::WaitingCopies(), QStringList{path});

    // Garbage first: the connection is dropped and nothing is taken as settings.
    QLocalSocket garbage;
    garbage.connectToServer(path);
    ASSERT_TRUE(garbage.waitForConnected(1000));
    garbage.write(QByteArray("\xff\xff\xff\xff junk", 9));
    ASSERT_TRUE(QTest::qWaitFor([&] { return garbage.state() == QLocalSocket::UnconnectedState; }));
    std::uint32_t word = 0, wordFlags = 0, wordSize = sizeof word;
    EXPECT_EQ(lobby.ReceiveLobbyMessage(0, 0, wordFlags, &word, wordSize), DPERR_NOMESSAGES);
    DPLCONNECTION notTaken;
    EXPECT_EQ(lobby.GetConnectionSettings(0, notTaken), DPERR_NOTLOBBIED);

    // The lobby's side blocks, as discora-lobby does; here it runs beside
    // the event loop that serves the waiting copy.
    auto handed = std::async(std::launch::async,
                             [&] { return CLobbyClient::HandOver(path, Join("[::1]:7", "Eve")); });
    std::vector<std::uint8_t> buffer;
    std::uint32_t flags = 0, size = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        std::uint32_t probe = 0;
        return lobby.ReceiveLobbyMessage(0, 0, flags, nullptr, probe) == DPERR_BUFFERTOOSMALL &&
               (size = probe) > 0;
    }));
    buffer.resize(size);
    ASSERT_EQ(lobby.ReceiveLobbyMessage(0, 0, flags, buffer.data(), size), DP_OK);
    // A copy stops waiting as soon as it has its settings, as the game does;
    // the lobby must still hear that they were taken.
    lobby.WaitForConnectionSettings(DPLWAIT_CANCEL);
    EXPECT_EQ(flags, DPLMSG_SYSTEM);
    EXPECT_EQ(buffer, (std::vector<std::uint8_t>{DPLSYS_NEWCONNECTIONSETTINGS, 0, 0, 0}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return handed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(handed.get(), DP_OK);
    DPLCONNECTION settings;
    ASSERT_EQ(lobby.GetConnectionSettings(0, settings), DP_OK);
    EXPECT_EQ(settings.playerShortName, "Eve");
    EXPECT_EQ(settings.address, "[::1]:7");

    ASSERT_EQ(lobby.WaitForConnectionSettings(DPLWAIT_CANCEL), DP_OK);
    EXPECT_TRUE(lobby.WaitSocketPath().isEmpty());
    EXPECT_TRUE(CLobbyClient::WaitingCopies().isEmpty());
    EXPECT_EQ(CLobbyClient::HandOver(path, Join("", "Late")), DPERR_NOCONNECTION);
}

} // namespace
