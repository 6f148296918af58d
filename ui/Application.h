#pragma once

#include "net/session/SessionTypes.h"
#include "settings/MessageBox.h"

#include <optional>

// The application object: makes sure the program-wide objects exist, checks
// the platform on the first start, runs the main window and takes
// everything down in order when it closes.
class CApplication
{
public:
    CApplication();
    ~CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    // Runs the whole program; the exit code of the process.
    int Run();
    // What a lobby handed over on the command line: the window connects with
    // it as soon as it is up.
    void SetLobbyLaunch(std::optional<DPLCONNECTION> settings)
    {
        lobbyLaunch = std::move(settings);
    }

    // The level of the multimedia and network services as the game numbers
    // it (0x700 and above is enough): the sound output, the music synthesiser
    // and the network library must be usable as libraries. A machine without
    // a sound device still qualifies. `platform` is 2, a system of the NT line.
    static void GetDXVersion(unsigned& version, unsigned& platform);

private:
    // On the first start, and until it succeeds once, the platform check.
    bool CheckPlatform();

    MessageBoxHandler previousMessageBox;
    std::optional<DPLCONNECTION> lobbyLaunch;
};
