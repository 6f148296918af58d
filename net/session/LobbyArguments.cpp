/*
 * Reads, checks and rebuilds the command-line options a lobby uses to start the program as a host
 * or a joiner. AddLobbyOptions declares the options. LobbySettingsFromOptions turns them into a
 * DPLCONNECTION, and ApplyPortOptions copies the port options into environment variables.
 * ApplyLobbyArguments runs all of these to report the first error, while
 * LobbySettingsFromArguments re-parses only for the settings. LobbyArguments produces the option
 * list that these parsers read back.
 */
#include "net/session/LobbyArguments.h"

#include "net/session/SessionConfig.h"
#include "net/session/SessionNotices.h"

namespace {

const QString CreateOption = QStringLiteral("lobby-create");
const QString JoinOption = QStringLiteral("lobby-join");
const QString SessionNameOption = QStringLiteral("session-name");
const QString PlayerNameOption = QStringLiteral("player-name");
const QString MaxPlayersOption = QStringLiteral("max-players");
const QString PortOption = QStringLiteral("port");
const QString DiscoveryPortOption = QStringLiteral("discovery-port");

// An unset option is accepted and leaves the variable as it was. A set option must be a whole
// number from 1 to 65535: "--port 0" or "--port 70000" fails with an error and writes nothing.
bool ReadPort(const QCommandLineParser& parser, const QString& option, const char* variable,
              QString& error)
{
    if (!parser.isSet(option))
        return true;
    bool ok = false;
    const int port = parser.value(option).toInt(&ok);
    if (!ok || port <= 0 || port > 65535) {
        error = QStringLiteral("--%1 needs a port number from 1 to 65535").arg(option);
        return false;
    }
    qputenv(variable, QByteArray::number(port));
    return true;
}

} // namespace

void AddLobbyOptions(QCommandLineParser& parser)
{
    parser.addOption({CreateOption, QStringLiteral("Started by a lobby: host a game.")});
    parser.addOption({JoinOption,
                      QStringLiteral("Started by a lobby: join the game at <address> (host name, "
                                     "IPv4, IPv6, host:port; \"\" searches the local network)."),
                      QStringLiteral("address")});
    parser.addOption({SessionNameOption,
                      QStringLiteral("With --lobby-create/--lobby-join: the game's name."),
                      QStringLiteral("name")});
    parser.addOption({PlayerNameOption,
                      QStringLiteral("With --lobby-create/--lobby-join: the player's name."),
                      QStringLiteral("name")});
    parser.addOption({MaxPlayersOption,
                      QStringLiteral("With --lobby-create: the most players, spectators included."),
                      QStringLiteral("n")});
    parser.addOption({PortOption,
                      QStringLiteral("TCP port to host on and to join at (default %1).")
                          .arg(SessionConfig::DefaultHostPort),
                      QStringLiteral("port")});
    parser.addOption({DiscoveryPortOption,
                      QStringLiteral("UDP port where the local network is searched (default %1).")
                          .arg(SessionConfig::DefaultDiscoveryPort),
                      QStringLiteral("port")});
}

// Nothing is returned in two cases: when neither lobby option is given, with error untouched, and
// on a bad option, with error set. A caller tells the two apart by the error.
std::optional<DPLCONNECTION> LobbySettingsFromOptions(const QCommandLineParser& parser,
                                                      QString& error)
{
    const bool create = parser.isSet(CreateOption);
    const bool join = parser.isSet(JoinOption);
    if (!create && !join)
        return std::nullopt;
    if (create && join) {
        error = QStringLiteral("--lobby-create and --lobby-join exclude each other");
        return std::nullopt;
    }
    DPLCONNECTION settings;
    settings.dwFlags = create ? DPLCONNECTION_CREATESESSION : DPLCONNECTION_JOINSESSION;
    if (join) {
        settings.address = parser.value(JoinOption).toStdString();
        // The address is parsed only to reject a bad one. The raw string, not the parsed form, is
        // what the settings keep.
        SessionAddress parsed;
        if (!ParseSessionAddress(settings.address, parsed)) {
            error =
                QStringLiteral("--lobby-join: not an address: %1").arg(parser.value(JoinOption));
            return std::nullopt;
        }
    }
    // An unset name option yields an empty string. Both names are cut with CutUtf8 to the byte
    // limits used by the session.
    settings.sessionDesc.sessionName =
        CutUtf8(parser.value(SessionNameOption).toStdString(), MaxSessionNameBytes);
    settings.playerShortName =
        CutUtf8(parser.value(PlayerNameOption).toStdString(), MaxShortNameBytes);
    if (parser.isSet(MaxPlayersOption)) {
        bool ok = false;
        const int most = parser.value(MaxPlayersOption).toInt(&ok);
        if (!ok || most < 2 || most > 1000) {
            error = QStringLiteral("--max-players needs a number from 2 to 1000");
            return std::nullopt;
        }
        // When --max-players is absent, dwMaxPlayers keeps whatever the DPLCONNECTION default is.
        settings.sessionDesc.dwMaxPlayers = static_cast<std::uint32_t>(most);
    }
    return settings;
}

bool ApplyPortOptions(const QCommandLineParser& parser, QString& error)
{
    // The && stops at the first bad port, so --discovery-port is not applied when --port fails.
    return ReadPort(parser, PortOption, "DISCORA_PORT", error) &&
           ReadPort(parser, DiscoveryPortOption, "DISCORA_DISCOVERY_PORT", error);
}

namespace {

// Parses only our options; the program's others (and Qt's) are left alone.
void ParseOwn(QCommandLineParser& parser, const QStringList& arguments)
{
    AddLobbyOptions(parser);
    parser.parse(arguments);
}

} // namespace

bool ApplyLobbyArguments(const QStringList& arguments, QString& error)
{
    QCommandLineParser parser;
    ParseOwn(parser, arguments);
    // An option that appears without a value is reported here, before any settings are built.
    for (const auto& name : {JoinOption, SessionNameOption, PlayerNameOption, MaxPlayersOption,
                             PortOption, DiscoveryPortOption}) {
        if (parser.isSet(name) && parser.values(name).isEmpty()) {
            error = QStringLiteral("--%1 needs a value").arg(name);
            return false;
        }
    }
    // The settings are built only for their error, and the result is dropped. This relies on error
    // being empty on entry, otherwise the call reports failure.
    LobbySettingsFromOptions(parser, error);
    if (!error.isEmpty())
        return false;
    // Ports are written to the environment only after the lobby options have passed.
    return ApplyPortOptions(parser, error);
}

std::optional<DPLCONNECTION> LobbySettingsFromArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    ParseOwn(parser, arguments);
    QString error;
    return LobbySettingsFromOptions(parser, error);
}

QStringList LobbyArguments(const DPLCONNECTION& settings)
{
    QStringList arguments;
    // Any settings without the create flag are written as a join with their address.
    if (settings.dwFlags & DPLCONNECTION_CREATESESSION)
        arguments << QStringLiteral("--lobby-create");
    else
        arguments << QStringLiteral("--lobby-join") << QString::fromStdString(settings.address);
    // Both names are always written, even when empty, and they are read back as empty strings.
    arguments << QStringLiteral("--session-name")
              << QString::fromStdString(settings.sessionDesc.sessionName)
              << QStringLiteral("--player-name")
              << QString::fromStdString(settings.playerShortName);
    // A zero maximum is left out, so reading the list back leaves dwMaxPlayers at its default.
    if (settings.sessionDesc.dwMaxPlayers != 0)
        arguments << QStringLiteral("--max-players")
                  << QString::number(settings.sessionDesc.dwMaxPlayers);
    return arguments;
}
