/*
 * Sets up and runs the program. The constructor installs the toolkit translation and the Qt
 * message box handler, keeping the previous handler so that the destructor can restore it. Run
 * checks the platform, then makes the main window, hands it a lobby's network session if there is
 * one, and loops until the window closes. The platform check is skipped once the settings store
 * holds a flag that an earlier check passed.
 */
#include "ui/Application.h"

#include "net/NetSession.h"
#include "settings/Registry.h"
#include "strings/LanguageModule.h"
#include "strings/WindowText.h"
#include "ui/Artwork.h"
#include "ui/CommandIds.h"
#include "ui/QtMessageBox.h"
#include "ui/ReversiDlg.h"
#include "ui/ToolkitTranslation.h"

#include <AL/alc.h>
#include <QApplication>
#include <QHostAddress>
#include <QTimer>
#include <fluidsynth.h>

#include <string>

CApplication::CApplication()
{
    // The language is chosen before any text is shown, Qt's own ones included.
    InstallToolkitTranslation(ProgramLanguageModule());
    previousMessageBox = InstallQtMessageBox();
}

CApplication::~CApplication()
{
    SetMessageBoxHandler(previousMessageBox);
}

// Each level is reached only if the one before passed. No OpenAL major version leaves 0, a
// fluidsynth major below 2 stops at 0x600, and the loopback check raises the level to 0x700.
void CApplication::GetDXVersion(unsigned& version, unsigned& platform)
{
    platform = 2;
    version = 0;
    ALCint major = 0;
    // With a null device the query asks the library itself, so no opened sound device is needed.
    alcGetIntegerv(nullptr, ALC_MAJOR_VERSION, 1, &major);
    if (major < 1)
        return;
    version = 0x600; // sound effects
    int synthMajor = 0, synthMinor = 0, synthMicro = 0;
    fluid_version(&synthMajor, &synthMinor, &synthMicro);
    if (synthMajor < 2)
        return;
    version = 0x601; // music
    if (QHostAddress(QHostAddress::LocalHost).isLoopback())
        version = 0x700; // network sessions
}

bool CApplication::CheckPlatform()
{
    bool installed = false;
    try {
        CRegistry registry;
        registry.OpenKey(RegistryVersionPath, true);
        std::string value;
        registry.ReadString("Installed", value);
        installed = value == "TRUE";
    } catch (const ERegistryException&) {
    }
    if (installed)
        return true;

    unsigned version = 0, platform = 0;
    GetDXVersion(version, platform);
    if (version < 0x700) {
        ShowMessageBox(LoadLocalString(113), LoadLocalString(111), MB_OK | MB_ICONERROR);
        return false;
    }
    // A failed write is ignored; the check simply runs again on the next start.
    try {
        CRegistry registry;
        registry.OpenKey(RegistryVersionPath, true);
        registry.WriteString("Installed", "TRUE");
    } catch (const ERegistryException&) {
    }
    return true;
}

int CApplication::Run()
{
    if (!CheckPlatform())
        return 1;
    QApplication::setWindowIcon(ProgramIcon());
    CReversiDlg window;
    if (lobbyLaunch) {
        window.SetNetSession(
            std::make_unique<CNetSession>(SessionConfig::FromEnvironment(), lobbyLaunch));
        // Posted with zero delay, so the multiplayer start runs from the event loop once the
        // window is up. The window lives in this scope for the whole loop, so capturing it by
        // reference holds.
        QTimer::singleShot(0, &window, [&window] { window.OnCommand(ID_MULTI_START); });
    }
    // A window that could not start (no board picture) has said why already.
    if (!window.EndedByFailure())
        window.RunUntilClosed();
    // Returns 1 for a window that failed, whether or not it ever ran.
    return window.EndedByFailure() ? 1 : 0;
}
