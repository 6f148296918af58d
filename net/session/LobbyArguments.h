#pragma once

// The command-line options of a lobby-launched start and of the network
// ports, shared by the program and discora-lobby:
//   --lobby-create | --lobby-join <address>   (address "" = local network)
//   --session-name <name>  --player-name <name>  --max-players <n>
//   --port <tcp port>  --discovery-port <udp port>

#include "net/session/SessionTypes.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

void AddLobbyOptions(QCommandLineParser& parser);

// The settings the options give; std::nullopt without --lobby-create or
// --lobby-join. Malformed values leave error set (and std::nullopt).
std::optional<DPLCONNECTION> LobbySettingsFromOptions(const QCommandLineParser& parser,
                                                      QString& error);
// --port and --discovery-port become DISCORA_PORT / DISCORA_DISCOVERY_PORT
// for every service object of the process. False (error set) when malformed.
bool ApplyPortOptions(const QCommandLineParser& parser, QString& error);

// The same for a whole argument list (argv[0] first) that may hold other
// options too: the game reads its own start this way. ApplyLobbyArguments
// checks the lobby options and applies the ports; false (error set) when one
// is malformed.
bool ApplyLobbyArguments(const QStringList& arguments, QString& error);
std::optional<DPLCONNECTION> LobbySettingsFromArguments(const QStringList& arguments);

// The options that hand settings to a program start (discora-lobby start).
QStringList LobbyArguments(const DPLCONNECTION& settings);
