#pragma once

// The vocabulary of the session service: result codes, flags, player ids,
// the session description and the lobby's connection settings. Names and
// numbers are those the game's multiplayer code was written against, so
// that code reads the same here.

#include <QUuid>

#include <cstdint>
#include <string>

using HRESULT = std::int32_t;
using DPID = std::uint32_t;

constexpr HRESULT MakeDpResult(std::uint32_t code)
{
    return static_cast<HRESULT>(0x88770000u | code);
}

// Results. DP_OK is success; everything else is a failure (negative).
inline constexpr HRESULT DP_OK = 0;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT DPERR_GENERIC = E_FAIL;
inline constexpr HRESULT DPERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT DPERR_NOMEMORY = E_OUTOFMEMORY;
inline constexpr HRESULT DPERR_ALREADYINITIALIZED = MakeDpResult(5);
inline constexpr HRESULT DPERR_ACCESSDENIED = MakeDpResult(10);
inline constexpr HRESULT DPERR_BUFFERTOOSMALL = MakeDpResult(30);
inline constexpr HRESULT DPERR_CANTADDPLAYER = MakeDpResult(40);
inline constexpr HRESULT DPERR_CANTCREATEPLAYER = MakeDpResult(60);
inline constexpr HRESULT DPERR_CANTCREATESESSION = MakeDpResult(70);
inline constexpr HRESULT DPERR_INVALIDFLAGS = MakeDpResult(120);
inline constexpr HRESULT DPERR_INVALIDOBJECT = MakeDpResult(130);
inline constexpr HRESULT DPERR_INVALIDPLAYER = MakeDpResult(150);
inline constexpr HRESULT DPERR_NOCONNECTION = MakeDpResult(170);
inline constexpr HRESULT DPERR_NOMESSAGES = MakeDpResult(190);
inline constexpr HRESULT DPERR_NOSESSIONS = MakeDpResult(220);
inline constexpr HRESULT DPERR_SENDTOOBIG = MakeDpResult(230);
inline constexpr HRESULT DPERR_TIMEOUT = MakeDpResult(240);
inline constexpr HRESULT DPERR_UNAVAILABLE = MakeDpResult(250);
inline constexpr HRESULT DPERR_USERCANCEL = MakeDpResult(280);
inline constexpr HRESULT DPERR_CANNOTCREATESERVER = MakeDpResult(290);
inline constexpr HRESULT DPERR_SESSIONLOST = MakeDpResult(310);
inline constexpr HRESULT DPERR_UNINITIALIZED = MakeDpResult(320);
inline constexpr HRESULT DPERR_NONEWPLAYERS = MakeDpResult(330);
inline constexpr HRESULT DPERR_CONNECTING = MakeDpResult(350);
inline constexpr HRESULT DPERR_CONNECTIONLOST = MakeDpResult(360);
inline constexpr HRESULT DPERR_NOTLOBBIED = MakeDpResult(1070);

constexpr bool Succeeded(HRESULT result)
{
    return result >= 0;
}

// Player ids. The host hands out ids from 2 up and never reuses one within a
// session; 0 is the system (as sender) and "all players" (as destination).
inline constexpr DPID DPID_SYSMSG = 0;
inline constexpr DPID DPID_ALLPLAYERS = 0;

// CreatePlayer / GetPlayerFlags.
inline constexpr std::uint32_t DPPLAYER_SERVERPLAYER = 0x00000100;
inline constexpr std::uint32_t DPPLAYER_SPECTATOR = 0x00000200;
inline constexpr std::uint32_t DPPLAYER_LOCAL = 0x00000008;

// Open.
inline constexpr std::uint32_t DPOPEN_JOIN = 0x00000001;
inline constexpr std::uint32_t DPOPEN_CREATE = 0x00000002;

// EnumSessions and its callback.
inline constexpr std::uint32_t DPENUMSESSIONS_AVAILABLE = 0x00000001;
inline constexpr std::uint32_t DPENUMSESSIONS_ALL = 0x00000002;
inline constexpr std::uint32_t DPENUMSESSIONS_ASYNC = 0x00000010;
inline constexpr std::uint32_t DPENUMSESSIONS_STOPASYNC = 0x00000020;
inline constexpr std::uint32_t DPENUMSESSIONS_RETURNSTATUS = 0x00000080;
inline constexpr std::uint32_t DPESC_TIMEDOUT = 0x00000001;

// Send / Receive.
inline constexpr std::uint32_t DPSEND_GUARANTEED = 0x00000001;
inline constexpr std::uint32_t DPRECEIVE_ALL = 0x00000001;
inline constexpr std::uint32_t DPRECEIVE_TOPLAYER = 0x00000002;
inline constexpr std::uint32_t DPRECEIVE_FROMPLAYER = 0x00000004;
inline constexpr std::uint32_t DPRECEIVE_PEEK = 0x00000008;

// Session description flags. The service keeps the session alive by its own
// keep-alive whatever is set; the host never migrates (the game's protocol
// knows only one host), the flags are carried so enumeration reports them.
inline constexpr std::uint32_t DPSESSION_NEWPLAYERSDISABLED = 0x00000001;
inline constexpr std::uint32_t DPSESSION_MIGRATEHOST = 0x00000004;
inline constexpr std::uint32_t DPSESSION_JOINDISABLED = 0x00000020;
inline constexpr std::uint32_t DPSESSION_KEEPALIVE = 0x00000040;
inline constexpr std::uint32_t DPSESSION_DIRECTPLAYPROTOCOL = 0x00002000;

// Notice types: the first word of every message whose sender is DPID_SYSMSG.
inline constexpr std::uint32_t DPSYS_CREATEPLAYERORGROUP = 0x0003;
inline constexpr std::uint32_t DPSYS_DESTROYPLAYERORGROUP = 0x0005;
inline constexpr std::uint32_t DPSYS_SESSIONLOST = 0x0031;
inline constexpr std::uint32_t DPSYS_CHAT = 0x0109;

// Lobby.
inline constexpr std::uint32_t DPLCONNECTION_JOINSESSION = DPOPEN_JOIN;
inline constexpr std::uint32_t DPLCONNECTION_CREATESESSION = DPOPEN_CREATE;
inline constexpr std::uint32_t DPCONNECT_RETURNSTATUS = DPENUMSESSIONS_RETURNSTATUS;
inline constexpr std::uint32_t DPLWAIT_CANCEL = 0x00000001;
inline constexpr std::uint32_t DPLMSG_SYSTEM = 0x00000001;
inline constexpr std::uint32_t DPLMSG_STANDARD = 0x00000002;
inline constexpr std::uint32_t DPLSYS_NEWCONNECTIONSETTINGS = 0x0000000A;

// Sizes on the wire: names are UTF-8, cut at a character boundary.
inline constexpr std::size_t MaxSessionNameBytes = 255;
inline constexpr std::size_t MaxShortNameBytes = 31;
inline constexpr std::size_t MaxChatTextBytes = 4096;
// The largest message Send accepts (DPERR_SENDTOOBIG above it).
inline constexpr std::size_t MaxMessageBytes = 64 * 1024;

// One session as the host describes it and enumeration reports it.
struct DPSESSIONDESC2
{
    std::uint32_t dwFlags = 0;
    QUuid guidInstance;             // made by the host at Open(DPOPEN_CREATE)
    QUuid guidApplication;          // sessions of another application never meet
    std::uint32_t dwMaxPlayers = 0; // 0 = no limit
    std::uint32_t dwCurrentPlayers = 0;
    std::string sessionName; // up to MaxSessionNameBytes
    std::uint32_t dwUser1 = 0;
    std::uint32_t dwUser2 = 0;
    // Where a joining copy reaches the host ("host:port"); filled by
    // enumeration, ignored by Open(DPOPEN_CREATE).
    std::string hostAddress;
};

// What a lobby hands to the game: create or join, where, which session, who.
struct DPLCONNECTION
{
    std::uint32_t dwFlags = 0; // DPLCONNECTION_CREATESESSION or _JOINSESSION
    // Name, maximum players and flags of the session to create; for a join,
    // the name of the session to look for (empty = the first one found) or
    // its instance id when known.
    DPSESSIONDESC2 sessionDesc;
    std::string playerShortName; // up to MaxShortNameBytes
    // Host name, IPv4, IPv6 or "host:port" / "[v6]:port" of the session to
    // join; empty = search the local network. Ignored when creating.
    std::string address;
};

// The address forms the service accepts from a prompt or a lobby.
struct SessionAddress
{
    std::string host;       // empty = search the local network
    std::uint16_t port = 0; // 0 = the default hosting port
};
// Parses "host", "1.2.3.4", "::1", "[::1]", "host:port", "[::1]:port"; an
// empty text gives an empty host. False for a malformed text or port.
bool ParseSessionAddress(const std::string& text, SessionAddress& out);
