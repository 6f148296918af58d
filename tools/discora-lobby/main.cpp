// discora-lobby: the outside lobby of Discora 2001 on the command line.
//   discora-lobby list [ADDRESS]           open games on the local network or at ADDRESS
//   discora-lobby start [--program P] ...  starts a copy with connection settings
//   discora-lobby hand [--to SOCKET] ...   hands settings to a copy waiting for a lobby
#include "net/ApplicationGuid.h"
#include "net/session/LobbyArguments.h"
#include "net/session/LobbyClient.h"
#include "net/session/LogText.h"
#include "net/session/SessionService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>

namespace {

// Prints the message to standard error with the tool's prefix and returns 1, the one failure code
// that every error path in main uses; qPrintable passes the text in the local 8-bit encoding.
int Fail(const QString& text)
{
    std::fprintf(stderr, "discora-lobby: %s\n", qPrintable(text));
    return 1;
}

// Sets up a session service over TCP/IP, points it at the address (empty when none was given) and
// searches for sessions carrying the game's application guid, printing one tab-separated line per
// answer on standard output. It returns 1 only when the search itself fails; finding nothing still
// returns 0.
int List(const QString& address, int waitMs)
{
    CSessionService service;
    service.InitializeConnection(CSessionService::TcpIpConnection(), 0);
    service.SetAddress(address.toStdString());
    DPSESSIONDESC2 filter;
    filter.guidApplication = DiscoraApplicationGuid;
    int count = 0;
    // Called by EnumSessions: a call flagged DPESC_TIMEDOUT prints nothing and returns false, and
    // any other call prints its session, counts it and returns true.
    const auto print = [&](const DPSESSIONDESC2* desc, std::uint32_t flags) {
        if (flags & DPESC_TIMEDOUT)
            return false;
        // name, players, most players (0 = no limit), where to join; the name
        // is another host's choice: escaped, it stays on its line and field.
        std::printf("%s\t%u/%u\t%s\n", LogText(desc->sessionName).toUtf8().constData(),
                    desc->dwCurrentPlayers, desc->dwMaxPlayers, desc->hostAddress.c_str());
        ++count;
        return true;
    };
    // The search listens for waitMs; 0 would be the service's default second,
    // so --wait 0 listens for 1 ms.
    const auto listenMs = static_cast<std::uint32_t>(std::max(waitMs, 1));
    // Any failure of the search is reported as a bad address; lines already printed stay printed.
    if (service.EnumSessions(filter, listenMs, print, DPENUMSESSIONS_ALL) != DP_OK)
        return Fail(QStringLiteral("not an address: %1").arg(address));
    // Finding nothing is only a note on standard error, so standard output carries nothing but
    // session lines and the exit code stays 0.
    if (count == 0)
        std::fprintf(stderr, "discora-lobby: no open games found\n");
    return 0;
}

// Prefers an executable named discora in this tool's own directory, then a search of PATH;
// findExecutable gives an empty string when nothing is found, which main reports as an error.
QString DefaultProgram()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/discora");
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("discora"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("discora-lobby"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The lobby of Discora 2001 on the command line.\n\n"
        "  list [ADDRESS]   open games on the local network, or at ADDRESS (host, IPv4,\n"
        "                   IPv6 or host:port); prints name, players/most, address\n"
        "  start            starts a copy of the game with the connection settings\n"
        "  hand             hands the settings to a copy that waits for a lobby\n"
        "                   (\"Wait for Lobby Connection\")\n\n"
        "Settings: --lobby-create or --lobby-join ADDRESS, with --session-name,\n"
        "--player-name and --max-players. Examples:\n"
        "  discora-lobby start --lobby-create --session-name Friday --player-name Ann\n"
        "  discora-lobby hand --lobby-join 192.0.2.7 --player-name Bob\n"
        "  discora-lobby list example.org:28001"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("list, start or hand"));
    parser.addPositionalArgument(QStringLiteral("address"),
                                 QStringLiteral("list only: where to ask"),
                                 QStringLiteral("[address]"));
    // The shared lobby options must be on the parser before process() runs, or process() would
    // reject them as unknown.
    AddLobbyOptions(parser);
    parser.addOption(
        {QStringLiteral("program"),
         QStringLiteral(
             "start: the game to start (default: discora beside this tool, else on PATH)."),
         QStringLiteral("path")});
    parser.addOption({QStringLiteral("output"),
                      QStringLiteral("start: append the game's standard output and error to "
                                     "this file (default: discarded)."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("to"),
                      QStringLiteral("hand: the waiting copy's socket (needed when several wait)."),
                      QStringLiteral("socket")});
    // The fourth field is the default, so value("wait") is "2000" when the option is absent; the
    // range is checked only for list.
    parser.addOption({QStringLiteral("wait"),
                      QStringLiteral("list: milliseconds to listen for answers (default 2000)."),
                      QStringLiteral("ms"), QStringLiteral("2000")});
    // process() handles --help itself and ends the program on an unknown option or a missing
    // option value, so the code below sees only parsed options.
    parser.process(app);

    QString error;
    if (!ApplyPortOptions(parser, error))
        return Fail(error);
    const QStringList positional = parser.positionalArguments();
    // value(0) is empty when no command was given, which falls through to the "say list, start or
    // hand" failure.
    const QString command = positional.value(0);
    if (command == QLatin1String("list")) {
        bool ok = false;
        const int waitMs = parser.value(QStringLiteral("wait")).toInt(&ok);
        // toInt fails on text such as "2s" and clears ok; --wait 0 passes here, and List then
        // raises it to 1 ms.
        if (!ok || waitMs < 0 || waitMs > 60000)
            return Fail(QStringLiteral("--wait needs 0 to 60000 milliseconds"));
        return List(positional.value(1), waitMs);
    }
    if (command != QLatin1String("start") && command != QLatin1String("hand"))
        return Fail(QStringLiteral("say list, start or hand (see --help)"));

    // When no settings come back, the function's own message is shown if it set one, else a hint
    // to give --lobby-create or --lobby-join.
    const auto settings = LobbySettingsFromOptions(parser, error);
    if (!settings)
        return Fail(error.isEmpty() ? QStringLiteral("give --lobby-create or --lobby-join ADDRESS")
                                    : error);

    if (command == QLatin1String("start")) {
        const QString program = parser.isSet(QStringLiteral("program"))
                                    ? parser.value(QStringLiteral("program"))
                                    : DefaultProgram();
        if (program.isEmpty())
            return Fail(QStringLiteral("no discora program found; give --program"));
        // The game outlives this tool: it must not write into a pipe that
        // closes when we end.
        QProcess game;
        game.setProgram(program);
        game.setArguments(LobbyArguments(*settings));
        // Standard input comes from the null device, so the game never reads this tool's terminal
        // or pipe.
        game.setStandardInputFile(QProcess::nullDevice());
        const QString output = parser.isSet(QStringLiteral("output"))
                                   ? parser.value(QStringLiteral("output"))
                                   : QProcess::nullDevice();
        // Both streams go to the same path, opened for appending, so repeated starts add to one
        // log instead of truncating it; without --output both go to the null device.
        game.setStandardOutputFile(output, QIODevice::Append);
        game.setStandardErrorFile(output, QIODevice::Append);
        qint64 pid = 0;
        // startDetached fills pid with the new process's id, printed alone on standard output so a
        // script can keep it.
        if (!game.startDetached(&pid))
            return Fail(QStringLiteral("could not start %1").arg(program));
        std::printf("%lld\n", static_cast<long long>(pid));
        return 0;
    }

    // Without --to, exactly one copy may be waiting: none is an error, and several are listed one
    // per indented line so the user can pick one with --to.
    QString target = parser.value(QStringLiteral("to"));
    if (target.isEmpty()) {
        const QStringList waiting = CLobbyClient::WaitingCopies();
        if (waiting.isEmpty())
            return Fail(QStringLiteral("no copy of the game is waiting for a lobby"));
        if (waiting.size() > 1)
            return Fail(QStringLiteral("several copies wait; choose one with --to:\n  ") +
                        waiting.join(QStringLiteral("\n  ")));
        target = waiting.front();
    }
    if (CLobbyClient::HandOver(target, *settings) != DP_OK)
        return Fail(QStringLiteral("the waiting copy at %1 did not take the settings").arg(target));
    return 0;
}
