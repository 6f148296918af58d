/*
 * Starts the program. --help and --version are answered first and end the process. The lobby
 * options are then parsed and applied, and the display is checked. Only after that is the
 * QApplication built and CApplication run with the lobby settings.
 */
#include "ui/Application.h"
#include "ui/DisplayCheck.h"

#include "net/session/LobbyArguments.h"

#include <QApplication>

#include <cstdio>
#include <string_view>

namespace {
void PrintUsage(const char* program)
{
    // %s becomes the program name exactly as it was invoked.
    std::printf("Usage: %s [--help] [--version] [lobby options]\n"
                "\n"
                "Discora 2001, a game of Reversi: play the computer at nine skill levels,\n"
                "watch it play itself, or play a friend over the network.\n"
                "\n"
                "  --help     show this text and exit\n"
                "  --version  show the version and exit\n"
                "\n"
                "Started by a lobby (see discora-lobby), the game connects at once:\n"
                "  --lobby-create         host a game\n"
                "  --lobby-join ADDRESS   join the game at ADDRESS: host name, IPv4, IPv6 or\n"
                "                         host:port; \"\" searches the local network\n"
                "  --session-name NAME    the game's name\n"
                "  --player-name NAME     the player's name\n"
                "  --max-players N        the most players when hosting, spectators included\n"
                "  --port PORT            TCP port to host on and to join at (default 28001,\n"
                "                         or $DISCORA_PORT)\n"
                "  --discovery-port PORT  UDP port where the local network is searched\n"
                "                         (default 28002, or $DISCORA_DISCOVERY_PORT)\n"
                "\n"
                "Hosting a game (Multiplayer > Start multiplayer game...), friends join at\n"
                "your address and the hosting port; the new-game window and the chat\n"
                "console show the addresses to pass on. Across the internet the hosting\n"
                "port must reach your machine (forward it on your router).\n"
                "\n"
                "Settings are kept in $XDG_CONFIG_HOME/discora, the game's pictures and\n"
                "sounds are read from $DISCORA_DATA when it is set.\n",
                program);
}
} // namespace

int main(int argc, char** argv)
{
    // Arguments are scanned in order, and the first --help, -h or --version found decides what is
    // printed.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            PrintUsage(argv[0]);
            return 0;
        }
        if (argument == "--version") {
            // DISCORA_VERSION must be defined when this file is compiled.
            std::printf("Discora 2001 %s\n", DISCORA_VERSION);
            return 0;
        }
    }

    // All arguments, program name included, are converted from the local 8-bit encoding for the
    // lobby parser.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Exit status 2 marks a rejected lobby option, 1 a display problem, and 0 help or version.
    if (QString error; !ApplyLobbyArguments(arguments, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], qPrintable(error));
        return 2;
    }

    // Qt aborts when it cannot reach a display; say what is wrong instead.
    if (const std::string problem = FindDisplayProblem(); !problem.empty()) {
        std::fprintf(stderr,
                     "%s: cannot open the game window: %s; to play without a desktop run: "
                     "xvfb-run %s\n",
                     argv[0], problem.c_str(), argv[0]);
        return 1;
    }

    // argc is passed by reference, so QApplication may remove the options it handles from argv.
    // arguments was captured before this point.
    QApplication qtApplication(argc, argv);
    // Lets the desktop match the window with its installed entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.discora"));
    CApplication application;
    // The lobby settings come from the same list that ApplyLobbyArguments already accepted.
    application.SetLobbyLaunch(LobbySettingsFromArguments(arguments));
    return application.Run();
}
