#include "ui/Application.h"
#include "ui/DisplayCheck.h"

#include <QApplication>

#include <cstdio>
#include <string_view>

namespace {
void PrintUsage(const char* program)
{
    std::printf("Usage: %s [--help] [--version]\n"
                "\n"
                "Discora 2001, a game of Reversi: play the computer at nine skill levels,\n"
                "watch it play itself, or play a friend over the network.\n"
                "\n"
                "  --help     show this text and exit\n"
                "  --version  show the version and exit\n"
                "\n"
                "Settings are kept in $XDG_CONFIG_HOME/discora, the game's pictures and\n"
                "sounds are read from $DISCORA_DATA when it is set.\n",
                program);
}
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            PrintUsage(argv[0]);
            return 0;
        }
        if (argument == "--version") {
            std::printf("Discora 2001 %s\n", DISCORA_VERSION);
            return 0;
        }
    }

    // Qt aborts when it cannot reach a display; say what is wrong instead.
    if (const std::string problem = FindDisplayProblem(); !problem.empty()) {
        std::fprintf(stderr,
                     "%s: cannot open the game window: %s; to play without a desktop run: "
                     "xvfb-run %s\n",
                     argv[0], problem.c_str(), argv[0]);
        return 1;
    }

    QApplication qtApplication(argc, argv);
    // Lets the desktop match the window with discora.desktop and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("discora"));
    CApplication application;
    return application.Run();
}
