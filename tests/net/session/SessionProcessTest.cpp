// Real processes: a copy killed outright, and both ways a lobby hands a copy
// its connection settings, driven through discora-lobby.
#include "SessionTestSupport.h"

#include "net/ApplicationGuid.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

// Listening on port 0 lets the system pick an unused loopback TCP port; the probe closes on
// return, leaving the port for a child to bind.
std::uint16_t FreeTcpPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A child process whose output lines the test reads.
class Child
{
public:
    Child(const QString& program, const QStringList& arguments,
          const QProcessEnvironment& environment)
    {
        m_process.setProcessEnvironment(environment);
        // The child's stderr goes straight to the test's own, while its stdout is kept for Await
        // to read.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, arguments);
    }
    // A child still running is killed and awaited for up to 5 s, so no process outlives its test.
    ~Child()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Waits for a line starting with prefix; returns the rest of it.
    std::optional<std::string> Await(const std::string& prefix, int ms = 20000)
    {
        // Each try moves every complete output line into m_lines, then searches all lines seen so
        // far, including those read by earlier calls; the first match wins. For example, "hosting
        // 28001" with prefix "hosting " gives "28001", and an empty result means the wait timed
        // out.
        std::optional<std::string> found;
        (void)QTest::qWaitFor(
            [&] {
                while (m_process.canReadLine()) {
                    const auto line = m_process.readLine().trimmed().toStdString();
                    m_lines.push_back(line);
                }
                for (const auto& line : m_lines)
                    if (line.starts_with(prefix)) {
                        found = line.substr(prefix.size());
                        return true;
                    }
                return false;
            },
            ms);
        return found;
    }
    // SIGKILL gives the child no chance to close its connections, so peers can learn of its end
    // only from the network.
    void KillHard() { ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL); }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    QProcess m_process;
    std::vector<std::string> m_lines;
};

// Each test gets its own runtime directory and discovery settings, so children started from it
// stay apart from other runs.
class SessionProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        // The runtime directory is set both for children and, through qputenv, for this process,
        // so the waiting copies' sockets are made under it.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // Searches by children are sent only to this test's loopback discovery port.
        environment.insert(QStringLiteral("DISCORA_DISCOVERY_TARGETS"),
                           QStringLiteral("127.0.0.1:%1").arg(config.discoveryPort));
        environment.insert(QStringLiteral("DISCORA_DISCOVERY_PORT"),
                           QString::number(config.discoveryPort));
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }

    QString Peer() const { return QStringLiteral(SESSION_PEER_PATH); }
    QString Lobby() const { return QStringLiteral(DISCORA_LOBBY_PATH); }

    // Runs discora-lobby to the end; its standard output.
    std::string RunLobby(const QStringList& arguments, int* exitCode = nullptr)
    {
        // Waits up to 15 s for the lobby to exit and returns all it wrote to stdout; exitCode is
        // filled in only when a pointer is given.
        QProcess lobby;
        lobby.setProcessEnvironment(environment);
        lobby.start(Lobby(), arguments);
        EXPECT_TRUE(lobby.waitForStarted(5000));
        const bool finished =
            QTest::qWaitFor([&] { return lobby.state() == QProcess::NotRunning; }, 15000);
        EXPECT_TRUE(finished);
        if (exitCode)
            *exitCode = lobby.exitCode();
        return lobby.readAllStandardOutput().toStdString();
    }

    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    SessionConfig config = LoopbackConfig({});
};

TEST_F(SessionProcessTest, AClientKilledOutrightLeavesTheHostsSession)
{
    // The in-process host uses the Discora application guid, the same one session-peer connects
    // with.
    auto host = HostCopy(config, "Kill a client", 4, "Host", DiscoraApplicationGuid);
    Child client(Peer(),
                 {"--lobby-join", QString::fromStdString(LoopbackAddress(*host.service)),
                  "--player-name", "Victim"},
                 environment);
    // The rest of the "joined " line is the player id, compared below with the id in the destroy
    // notice.
    const auto joined = client.Await("joined ");
    ASSERT_TRUE(joined);
    ASSERT_TRUE(host.WaitFor(1));
    ASSERT_EQ(host.inbox[0].Notice(), DPSYS_CREATEPLAYERORGROUP);
    client.KillHard();
    // The second notice is the killed client's player leaving.
    ASSERT_TRUE(host.WaitFor(2));
    DPMSG_DESTROYPLAYERORGROUP gone;
    ASSERT_TRUE(DecodeNotice(host.inbox[1].bytes, gone));
    EXPECT_EQ(std::to_string(gone.dpId), *joined);
    EXPECT_EQ(gone.shortName, "Victim");
}

TEST_F(SessionProcessTest, AHostKilledOutrightIsLostToItsClient)
{
    // A free TCP port is passed as --port, so the client knows where to join.
    Child host(Peer(),
               {"--lobby-create", "--session-name", "Doomed", "--player-name", "Ann", "--port",
                QString::number(FreeTcpPort())},
               environment);
    const auto port = host.Await("hosting ");
    ASSERT_TRUE(port);
    Copy client;
    client.service = MakeService(config);
    DPSESSIONDESC2 desc;
    desc.guidApplication = DiscoraApplicationGuid;
    // The port printed after "hosting " is used to form the address typed for the join.
    desc.hostAddress = "127.0.0.1:" + *port;
    ASSERT_EQ(client.service->Open(desc, DPOPEN_JOIN), DP_OK);
    ASSERT_EQ(client.service->CreatePlayer(client.id, "Bob", 0), DP_OK);
    // The host's "created" line shows that Bob's player reached the killed host first.
    ASSERT_TRUE(host.Await("created "));
    host.KillHard();
    // In this order: Ann's player is destroyed, then the session is lost.
    ASSERT_TRUE(client.WaitFor(2));
    DPMSG_DESTROYPLAYERORGROUP gone;
    ASSERT_TRUE(DecodeNotice(client.inbox[0].bytes, gone));
    EXPECT_EQ(gone.shortName, "Ann");
    EXPECT_EQ(client.inbox[1].Notice(), DPSYS_SESSIONLOST);
}

TEST_F(SessionProcessTest, LobbyStartsACopyToHostOrToJoin)
{
    // Hosting: the started copy's game is listed at its address and joinable.
    const auto port = QString::number(FreeTcpPort());
    // "start" prints the started copy's process id, which is later used to kill it.
    const auto hostPid =
        RunLobby({"start", "--program", Peer(), "--lobby-create", "--session-name", "Started",
                  "--player-name", "Ann", "--max-players", "3", "--port", port});
    ASSERT_FALSE(hostPid.empty());
    std::string listed;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Listing is repeated until the newly started host answers.
            listed = RunLobby({"list", "127.0.0.1:" + port, "--wait", "300"});
            return !listed.empty();
        },
        10000));
    // Each listed game is one line of name, current/max players and address, separated by tabs.
    EXPECT_EQ(listed, "Started\t1/3\t127.0.0.1:" + port.toStdString() + "\n");
    ::kill(static_cast<pid_t>(std::stol(hostPid)), SIGKILL);

    // Joining: the started copy finds the session at the address and enters.
    auto host = HostCopy(config, "Joined by a lobby", 4, "Host", DiscoraApplicationGuid);
    const auto joinPid =
        RunLobby({"start", "--program", Peer(), "--lobby-join",
                  QString::fromStdString(LoopbackAddress(*host.service)), "--player-name", "Bob"});
    ASSERT_FALSE(joinPid.empty());
    ASSERT_TRUE(host.WaitFor(1, 10000));
    DPMSG_CREATEPLAYERORGROUP created;
    ASSERT_TRUE(DecodeNotice(host.inbox[0].bytes, created));
    EXPECT_EQ(created.shortName, "Bob");
    ::kill(static_cast<pid_t>(std::stol(joinPid)), SIGKILL);
}

TEST_F(SessionProcessTest, LobbyHandsSettingsToAWaitingCopy)
{
    auto host = HostCopy(config, "Handed over", 4, "Host", DiscoraApplicationGuid);
    int exitCode = -1;
    // With no copy waiting, handing settings fails with exit code 1.
    RunLobby({"hand", "--lobby-join", "127.0.0.1:1", "--player-name", "Nobody"}, &exitCode);
    EXPECT_EQ(exitCode, 1); // nobody waits

    Child joiner(Peer(), {"--wait"}, environment);
    const auto socket = joiner.Await("waiting ");
    ASSERT_TRUE(socket);
    // The waiting socket lies under this test's runtime directory.
    EXPECT_TRUE(socket->starts_with(runtime.path().toStdString()));
    RunLobby({"hand", "--lobby-join", QString::fromStdString(LoopbackAddress(*host.service)),
              "--player-name", "Carol"},
             &exitCode);
    EXPECT_EQ(exitCode, 0);
    ASSERT_TRUE(joiner.Await("joined "));
    ASSERT_TRUE(host.WaitFor(1));
    DPMSG_CREATEPLAYERORGROUP created;
    ASSERT_TRUE(DecodeNotice(host.inbox[0].bytes, created));
    EXPECT_EQ(created.shortName, "Carol");

    // A waiting copy told to host, reached by its socket.
    auto hosting = environment;
    const auto port = FreeTcpPort();
    environment.insert("DISCORA_PORT", QString::number(port));
    Child creator(Peer(), {"--wait"}, environment);
    environment = hosting;
    const auto creatorSocket = creator.Await("waiting ");
    ASSERT_TRUE(creatorSocket);
    RunLobby({"hand", "--to", QString::fromStdString(*creatorSocket), "--lobby-create",
              "--session-name", "Waited", "--player-name", "Dora"},
             &exitCode);
    EXPECT_EQ(exitCode, 0);
    const auto hostingPort = creator.Await("hosting ");
    ASSERT_TRUE(hostingPort);
    // The waiting copy hosts on the port from DISCORA_PORT.
    EXPECT_EQ(*hostingPort, std::to_string(port));
}

TEST_F(SessionProcessTest, LobbyListsTheGamesOfTheLocalNetwork)
{
    auto one = HostCopy(config, "Listed", 2, "Host", DiscoraApplicationGuid);
    // With no address given, the list comes from a search of the test's discovery targets.
    const auto listed = RunLobby({"list", "--wait", "1500"});
    EXPECT_EQ(listed, "Listed\t1/2\t" + LoopbackAddress(*one.service) + "\n");
}

} // namespace

namespace {

// Two network namespaces joined by a veth pair, made (and removed) by the
// test, so a real broadcast search runs without touching the machine's own
// interfaces.
class NamespacePair
{
public:
    // Names come from the process id, so two runs at once do not clash; the subnet is 10.213.(pid
    // % 250).
    NamespacePair()
    {
        const auto tag = QString::number(QCoreApplication::applicationPid() % 100000);
        subnet = QStringLiteral("10.213.%1").arg(QCoreApplication::applicationPid() % 250);
        a = "dsc" + tag + "a";
        b = "dsc" + tag + "b";
        const QString va = "dscv" + tag + "a", vb = "dscv" + tag + "b";
        const std::vector<QStringList> steps{
            {"netns", "add", a},
            {"netns", "add", b},
            {"link", "add", va, "netns", a, "type", "veth", "peer", "name", vb, "netns", b},
            {"-n", a, "addr", "add", subnet + ".1/24", "broadcast", subnet + ".255", "dev", va},
            {"-n", b, "addr", "add", subnet + ".2/24", "broadcast", subnet + ".255", "dev", vb},
            {"-n", a, "link", "set", va, "up"},
            {"-n", b, "link", "set", vb, "up"},
            {"-n", a, "link", "set", "lo", "up"},
            {"-n", b, "link", "set", "lo", "up"},
        };
        // Setup stops at the first failing ip command, leaving made false; the destructor tries to
        // delete both namespaces either way.
        for (const auto& step : steps)
            if (QProcess::execute("ip", step) != 0)
                return;
        made = true;
    }
    ~NamespacePair()
    {
        QProcess::execute("ip", {"netns", "del", a});
        QProcess::execute("ip", {"netns", "del", b});
    }
    bool made = false;
    QString a, b, subnet;
};

TEST_F(SessionProcessTest, ABroadcastSearchFindsAHostInAnotherNamespace)
{
    // Making namespaces needs root and the ip tool; without them the test is skipped, not failed.
    if (geteuid() != 0 || QStandardPaths::findExecutable("ip").isEmpty())
        GTEST_SKIP() << "needs root and ip(8) to make network namespaces";
    NamespacePair net;
    if (!net.made)
        GTEST_SKIP() << "network namespaces cannot be made here";
    // The real defaults and a real broadcast, inside the namespaces only.
    environment.remove("DISCORA_DISCOVERY_TARGETS");
    environment.remove("DISCORA_DISCOVERY_PORT");
    Child host("ip",
               {"netns", "exec", net.a, Peer(), "--lobby-create", "--session-name", "Across",
                "--player-name", "Ann"},
               environment);
    // No --port or DISCORA_PORT is given, so the host must report port 28001.
    ASSERT_EQ(host.Await("hosting "), std::optional<std::string>("28001"));

    QProcess list;
    list.setProcessEnvironment(environment);
    list.start("ip", {"netns", "exec", net.b, Lobby(), "list", "--wait", "1500"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.state() == QProcess::NotRunning; }, 15000));
    // The lister in namespace b finds the host at namespace a's address, with 1/0 players.
    EXPECT_EQ(list.readAllStandardOutput().toStdString(),
              "Across\t1/0\t" + net.subnet.toStdString() + ".1:28001\n");

    // The guest also runs in namespace b, so it reaches the host only across the veth pair.
    Child guest("ip", {"netns", "exec", net.b, Peer(), "--lobby-join", "", "--player-name", "Bob"},
                environment);
    EXPECT_TRUE(guest.Await("joined "));
    EXPECT_TRUE(host.Await("created "));
}

} // namespace
