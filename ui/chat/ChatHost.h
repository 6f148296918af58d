#pragma once

#include "net/messages/NetMessages.h"

#include <cstdint>
#include <string>

// What the chat console needs of the main window. The console only reads
// the state of play and asks for commands to run; the window implements
// this and passes itself to the console. The session calls have the answers
// of a copy that is not connected, so single play needs nothing more.
class CChatHost
{
public:
    virtual ~CChatHost() = default;

    // A multiplayer game is in progress (the window's multiplayerActive).
    virtual bool IsMultiplayerRunning() const = 0;
    // The local player may move now: its side's turn, the computer is not
    // thinking and no flip is being shown.
    virtual bool CanLocalPlayerMove() const = 0;
    // The local player's name as it appears in chat lines.
    virtual std::string ChatName() const = 0;

    // The window's commands: "&New" (on the host this also announces the
    // game), "Start multiplayer game...", "&Disconnect", "&Exit" (with the
    // hosting question), "&Credits...".
    virtual void StartNewGame() = 0;
    virtual void ConnectMultiplayer() = 0;
    virtual void DisconnectMultiplayer() = 0;
    virtual void ExitProgram() = 0;
    virtual void ShowCredits() = 0;
    // The local player's move (x, y), exactly as a click on the board makes
    // it: in a multiplayer game it is sent first (SendMove), and unless this
    // copy is a spectator it is played.
    virtual void PlayLocalMove(int x, int y) = 0;

    // Session: this copy hosts / watches the multiplayer game.
    virtual bool IsHost() const { return false; }
    virtual bool IsSpectator() const { return false; }
    // Sends the move to every participant; true when it went out. Used by
    // PlayLocalMove, not by the console itself.
    virtual bool SendMove(int /*x*/, int /*y*/) { return false; }
    // Sends a chat line to every participant; false without a session.
    virtual bool SendChatText(const std::string& /*text*/) { return false; }

    // The version block last received from a server, or this program's own
    // before any connect.
    struct ServerVersion
    {
        std::string productText;
        std::uint32_t protocolVersion;
    };
    virtual ServerVersion LastServerVersion() const { return OwnVersion(); }
    static ServerVersion OwnVersion()
    {
        const VersionInfo own;
        return {own.productText, own.protocolVersion};
    }
};
