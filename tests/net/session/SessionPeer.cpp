// session-peer: a copy of "the game" for the two-process tests. It enters a
// session the ways the game does (lobby-launched, or waiting for a lobby),
// then prints every notice and message it receives, one line each:
//   waiting <socket> | hosting <port> | joined <id>
//   created <id> <flags> <name> | destroyed <id> <name> | lost | chat <text> | message <from>
//   <size>
// It ends on its own after the session is lost or after --lifetime ms.
#include "net/ApplicationGuid.h"
#include "net/session/LobbyArguments.h"
#include "net/session/LobbyClient.h"
#include "net/session/SessionNotices.h"
#include "net/session/SessionService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

// Every line is flushed at once: the test reads this process's output through a pipe while it
// runs, and buffered output would keep Await from seeing a line before it times out.
void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    AddLobbyOptions(parser);
    parser.addOption(
        {QStringLiteral("wait"), QStringLiteral("Wait for a lobby on the local socket.")});
    parser.addOption({QStringLiteral("lifetime"), QStringLiteral("Milliseconds to live."),
                      QStringLiteral("ms"), QStringLiteral("30000")});
    parser.process(app);
    QString error;
    // Bad port options end the process with exit code 2 before any lobby or session is made.
    if (!ApplyPortOptions(parser, error)) {
        Say("error " + error.toStdString());
        return 2;
    }
    // launched holds the settings given by the command-line lobby options; with --wait, settings
    // from a lobby are awaited instead.
    auto launched = LobbySettingsFromOptions(parser, error);
    CLobbyClient lobby(DiscoraApplicationGuid, launched);
    std::unique_ptr<CSessionService> session;
    DPID own = 0;
    bool waiting = false;
    bool host = false;

    // WaitForConnectionSettings(0) starts waiting on a local socket, and its path is printed so a
    // lobby can be pointed at it.
    if (parser.isSet(QStringLiteral("wait"))) {
        if (lobby.WaitForConnectionSettings(0) != DP_OK) {
            Say("error cannot wait");
            return 2;
        }
        waiting = true;
        Say("waiting " + lobby.WaitSocketPath().toStdString());
    }

    // One 20 ms timer drives everything: first any wait for settings, then the connect, then
    // draining the received messages.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (waiting) {
            // size 4 leaves room for one 32-bit word, the lobby message type, which is all that is
            // compared.
            std::uint32_t flags = 0, size = 4, word = 0;
            if (lobby.ReceiveLobbyMessage(0, 0, flags, &word, size) != DP_OK ||
                word != DPLSYS_NEWCONNECTIONSETTINGS)
                return;
            waiting = false;
            // Once settings have arrived, waiting is cancelled and this tick goes straight on to
            // connect.
            lobby.WaitForConnectionSettings(DPLWAIT_CANCEL);
        }
        if (!session) {
            DPLCONNECTION settings;
            if (lobby.GetConnectionSettings(0, settings) != DP_OK) {
                Say("error not lobbied");
                return app.exit(2);
            }
            // DPERR_CONNECTING ends the tick before any player is made; other failures print
            // "error connect" and exit with code 2.
            const HRESULT connected = lobby.ConnectEx(DPCONNECT_RETURNSTATUS, session);
            if (connected == DPERR_CONNECTING)
                return;
            // The CREATESESSION flag in the settings decides between hosting, with a server
            // player, and joining.
            host = settings.dwFlags & DPLCONNECTION_CREATESESSION;
            if (connected != DP_OK ||
                session->CreatePlayer(own, settings.playerShortName,
                                      host ? DPPLAYER_SERVERPLAYER : 0) != DP_OK) {
                Say("error connect");
                return app.exit(2);
            }
            Say(host ? "hosting " + std::to_string(session->HostPort())
                     : "joined " + std::to_string(own));
        }
        // Room for a 64 KiB message plus 64 bytes.
        std::vector<std::uint8_t> buffer(64 * 1024 + 64);
        for (;;) {
            DPID from = 0, to = 0;
            auto size = static_cast<std::uint32_t>(buffer.size());
            // size goes in as the buffer's capacity and comes back as the message length; the loop
            // drains until Receive reports anything other than DP_OK.
            if (session->Receive(from, to, DPRECEIVE_ALL, buffer.data(), size) != DP_OK)
                break;
            const std::span<const std::uint8_t> bytes(buffer.data(), size);
            // Player messages are printed only as sender and size, never their bytes.
            if (from != DPID_SYSMSG) {
                Say("message " + std::to_string(from) + " " + std::to_string(size));
                continue;
            }
            DPMSG_CREATEPLAYERORGROUP created;
            DPMSG_DESTROYPLAYERORGROUP destroyed;
            DPMSG_CHAT chat;
            // The decoders are tried in order, and the first that accepts the bytes chooses the
            // line printed.
            if (DecodeNotice(bytes, created))
                Say("created " + std::to_string(created.dpId) + " " +
                    std::to_string(created.dwFlags) + " " + created.shortName);
            else if (DecodeNotice(bytes, destroyed))
                Say("destroyed " + std::to_string(destroyed.dpId) + " " + destroyed.shortName);
            else if (DecodeNotice(bytes, chat))
                Say("chat " + chat.text);
            else if (NoticeType(bytes) == DPSYS_SESSIONLOST) {
                Say("lost");
                // Exit code 0 means the session was lost; running out of lifetime exits with 3.
                return app.exit(0);
            }
        }
    });
    poll.start(20);
    bool ok = false;
    // The lifetime is 30000 ms unless --lifetime sets it.
    QTimer::singleShot(parser.value(QStringLiteral("lifetime")).toInt(&ok), &app,
                       [&] { app.exit(3); });
    return app.exec();
}
