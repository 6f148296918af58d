#include "net/NetSession.h"

#include "net/NetLog.h"
#include "net/NetWindow.h"
#include "net/session/SessionNotices.h"
#include "net/session/SessionService.h"
#include "settings/MessageBox.h"
#include "strings/LocalStrings.h"
#include "strings/MultiplayerTexts.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <new>

// The receiving half of the session: the drain and the two dispatchers. A
// peer is trusted with nothing: a message of the wrong size is no message,
// the host's messages count only from the host's player, and a move only from
// the player whose turn it is.

namespace {

std::string Title()
{
    return LoadLocalString(111);
}

// Names are the same whatever the case of any letter ("JÖRG" is "jörg").
bool SameName(const std::string& a, const std::string& b)
{
    return QString::fromStdString(a).toCaseFolded() == QString::fromStdString(b).toCaseFolded();
}

// The warning of a server that requires a newer protocol, in the user's language.
std::string UpgradeWarning(const VersionInfo& block)
{
    if (UpgradeWarningText(block).empty())
        return {};
    std::string text =
        LoadLocalString(IDS_UPGRADE_WARNING,
                        static_cast<int>(std::min<uint32_t>(block.requiredProtocol, INT32_MAX)));
    if (const auto at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, block.versionText);
    return text;
}

// A drain reads at most this many messages, and stops after this long, so
// neither a peer that floods nor a crowd arriving at once keeps the window
// from its own work; the rest wait for the next drain.
constexpr int MessagesPerDrain = 256;
constexpr auto DrainTime = std::chrono::milliseconds(20);
// The host's list is trusted, but its length is still bounded.
constexpr std::size_t MaxParticipants = 1024;

bool IsHostOnlyType(uint32_t type)
{
    switch (type) {
    // Every copy greets a newcomer with its version block, but only the
    // server's says what the game requires; another peer's would let it show
    // the warning and throw this copy out.
    case MSG_VERSION_INFO:
    case MSG_START_GAME:
    case MSG_PLAYER_HELLO:
    case MSG_NAME_REJECTED:
    case MSG_SPECTATOR_SETUP:
    case MSG_POSITION:
    case MSG_PLAYER_LIST_BEGIN:
    case MSG_PLAYER_LIST_ENTRY:
        return true;
    default:
        return false;
    }
}

} // namespace

HRESULT CNetSession::PumpMessages(CNetWindow& window)
{
    if (!service)
        return E_FAIL;
    if (draining)
        return DP_OK;
    draining = true;
    struct DrainingUntilReturn
    {
        bool& flag;
        ~DrainingUntilReturn() { flag = false; }
    } drainingUntilReturn{draining};

    const auto drainEnd = std::chrono::steady_clock::now() + DrainTime;
    for (int read = 0; read < MessagesPerDrain; ++read) {
        // A move being shown, a controller step or its box: the rest waits.
        if (!window.ReadyForMessages() || std::chrono::steady_clock::now() > drainEnd)
            return DP_OK;
        if (receiveBuffer.empty())
            receiveBuffer.resize(512);
        DPID from = 0;
        DPID to = 0;
        auto size = static_cast<uint32_t>(receiveBuffer.size());
        HRESULT result = service->Receive(from, to, DPRECEIVE_ALL, receiveBuffer.data(), size);
        if (result == DPERR_BUFFERTOOSMALL) {
            try {
                receiveBuffer.resize(size);
            } catch (const std::bad_alloc&) {
                return E_OUTOFMEMORY;
            }
            --read;
            continue;
        }
        if (result == DPERR_NOMESSAGES)
            return DP_OK;
        if (!Succeeded(result))
            return result;
        const std::span<const uint8_t> message(receiveBuffer.data(), size);
        result = from == DPID_SYSMSG ? HandleSystemMessage(window, message)
                                     : HandleGameMessage(window, message, from);
        if (!Succeeded(result))
            return result;
        // A handler may have closed the session.
        if (!service)
            return E_FAIL;
    }
    return DP_OK;
}

bool CNetSession::IsHostPlayer(DPID id) const
{
    uint32_t flags = 0;
    return service && id != DPID_SYSMSG && id != localId &&
           Succeeded(service->GetPlayerFlags(id, flags)) && (flags & DPPLAYER_SERVERPLAYER);
}

DPID CNetSession::SpectatedOpponent() const
{
    if (OpponentName.empty())
        return 0;
    for (const ParticipantEntry& entry : participants)
        if (entry.kind == ParticipantPlayer && entry.name == OpponentName &&
            !IsHostPlayer(entry.playerId))
            return entry.playerId;
    return 0;
}

DPID CNetSession::GameOpponent() const
{
    if (isHost)
        return opponentId;
    return isSpectator ? SpectatedOpponent() : 0;
}

// The side in play is the one of the running game: a colour chosen during a
// game counts from the next one, on the host and on every spectator alike.
bool CNetSession::IsMover(const CNetWindow& window, DPID from) const
{
    const int side = window.CurrentBoard().sideToMove;
    if (isSpectator)
        return side == window.OwnColour() ? IsHostPlayer(from)
                                          : from != 0 && from == GameOpponent();
    if (side == window.OwnColour())
        return false;
    if (isHost)
        return from != 0 && from == opponentId;
    return IsHostPlayer(from);
}

HRESULT CNetSession::HandleGameMessage(CNetWindow& window, std::span<const uint8_t> message,
                                       DPID from)
{
    const std::optional<uint32_t> type = NetMessageTypeOf(message);
    if (!type || from == localId)
        return DP_OK;
    if (IsHostOnlyType(*type) && (isHost || !IsHostPlayer(from)))
        return DP_OK;

    switch (*type) {
    case MSG_MOVE:
        if (unacknowledgedStarts > 0 && from != 0 && from == GameOpponent()) {
            // Made before the opponent saw the latest start: not this game's.
            qCInfo(lcNetwork) << "dropped a move of the game before the new start";
            break;
        }
        if (const auto move = DecodeMove(message); move && IsMover(window, from)) {
            const int side = window.CurrentBoard().sideToMove;
            if (window.PlayRemoteMove(move->x, move->y) && !move->clockText.empty())
                window.SetClockOfSide(side, move->clockText);
        }
        break;
    case MSG_START_GAME:
        if (const auto start = DecodeStartGame(message))
            StartReceived(window, *start);
        break;
    case MSG_READY:
        if (const auto ready = DecodeReady(message)) {
            // The opponent's answer to a start (see StartReceived).
            if (ready->ready && unacknowledgedStarts > 0 && from != 0 && from == GameOpponent())
                --unacknowledgedStarts;
            // Only the two players have ready boxes.
            if (IsHostPlayer(from) || (isHost && from == opponentId))
                window.NewGameReadyReceived(ready->name, ready->ready);
        }
        break;
    case MSG_PLAYER_HELLO:
        if (const auto hello = DecodePlayerHello(message)) {
            window.NewGameHelloReceived(hello->name);
            // The hello carries the host's name: the opponent of a player,
            // but a spectator has it as the host's and knows the opponent
            // from the setup message.
            if (!isSpectator)
                OpponentName = hello->name;
        }
        break;
    case MSG_NAME_REJECTED:
        if (const auto rejected = DecodeNameRejected(message)) {
            // The text travels in English; the known one is shown in the user's language.
            ShowMessageBox(rejected->text == NameRejectedText ? LoadLocalString(IDS_NAME_IN_USE)
                                                              : rejected->text,
                           Title(), MB_OK | MB_ICONINFORMATION);
            window.CancelSetupWindow();
        }
        break;
    case MSG_SPECTATOR_SETUP:
        if (const auto setup = DecodeSpectatorSetup(message))
            SpectatorSetupReceived(window, *setup);
        break;
    case MSG_POSITION:
        if (const auto position = DecodePosition(message); position && isSpectator) {
            window.SpectatorStatus(LoadLocalString(IDS_SPECTATOR_READY));
            window.ReplacePosition(position->board);
            window.SpectatorDone();
        }
        break;
    case MSG_PLAYER_LIST_BEGIN:
        if (DecodePlayerListBegin(message))
            participants.clear();
        break;
    case MSG_PLAYER_LIST_ENTRY:
        if (const auto entry = DecodePlayerListEntry(message);
            entry && participants.size() < MaxParticipants) {
            participants.push_back({entry->name, entry->playerId, entry->kind});
            window.RefreshOnlinePlayers();
        }
        break;
    case MSG_VERSION_INFO:
        if (const auto block = DecodeVersionInfo(message)) {
            version = *block;
            if (const std::string warning = UpgradeWarning(version); !warning.empty()) {
                ShowMessageBox(warning, Title(), MB_OK | MB_ICONWARNING);
                window.CancelSetupWindow();
            }
        }
        break;
    default:
        break;
    }
    return DP_OK;
}

void CNetSession::StartReceived(CNetWindow& window, const StartGameMessage& start)
{
    window.NewGameStarting();
    // A spectator takes the host's colour, so names and clocks stand by the
    // right side, and the mover check follows the colour of this game.
    const int colour = isSpectator ? 1 - start.receiverColour : start.receiverColour;
    window.StartHostedGame(start.altStartPos, start.firstSide, colour);
    if (isSpectator) {
        // The opponent's moves count again once it has answered this start.
        unacknowledgedStarts = std::min(unacknowledgedStarts + 1, MaxUnacknowledgedStarts);
    } else {
        // The answer: every move this copy sends from now on belongs to the
        // new game, and the host and the spectators can tell the moves
        // before it from the ones after.
        SendReady(true);
    }
}

void CNetSession::SpectatorSetupReceived(CNetWindow& window, const SpectatorSetupMessage& setup)
{
    if (!isSpectator && !isHost) {
        // The host has its two players already and lets this one watch.
        qCInfo(lcNetwork) << "the game has its players: watching instead";
        isSpectator = true;
        window.WatchInsteadOfPlaying();
    }
    window.SpectatorStatus(LoadLocalString(IDS_WAITING_FOR_BOARD));
    LocalPlayerName = setup.hostName;
    OpponentName = setup.opponentName;
    window.RefreshPlayerNames();
    if (isSpectator)
        window.StartSpectating(setup.altStartPos, setup.hostColour);
}

HRESULT CNetSession::HandleSystemMessage(CNetWindow& window, std::span<const uint8_t> notice)
{
    switch (NoticeType(notice)) {
    case DPSYS_CREATEPLAYERORGROUP:
        PlayerArrived(window, notice);
        return DP_OK;
    case DPSYS_DESTROYPLAYERORGROUP:
        PlayerLeft(window, notice);
        return DP_OK;
    case DPSYS_SESSIONLOST:
        qCInfo(lcNetwork) << "session lost";
        if (isHost)
            return E_FAIL;
        window.OnSessionLost();
        return DP_OK;
    case DPSYS_CHAT: {
        DPMSG_CHAT chat;
        if (DecodeNotice(notice, chat))
            window.ReceiveChat(chat.text);
        return DP_OK;
    }
    default:
        return DP_OK;
    }
}

void CNetSession::PlayerArrived(CNetWindow& window, std::span<const uint8_t> notice)
{
    DPMSG_CREATEPLAYERORGROUP arrival;
    if (!DecodeNotice(notice, arrival) || participants.size() >= MaxParticipants)
        return;
    uint32_t flags = arrival.dwFlags;
    service->GetPlayerFlags(arrival.dpId, flags);
    const uint32_t kind = (flags & DPPLAYER_SPECTATOR) ? ParticipantSpectator : ParticipantPlayer;
    qCInfo(lcNetwork).noquote() << LogPlayer(arrival.shortName, arrival.dpId) << "arrived as a"
                                << (kind == ParticipantSpectator ? "spectator" : "player");

    const bool nameTaken =
        std::any_of(participants.begin(), participants.end(), [&](const ParticipantEntry& entry) {
            return SameName(entry.name, arrival.shortName);
        });
    participants.push_back({arrival.shortName, arrival.dpId, kind});
    // Written after the newcomer is in the list, so that a copy joining next
    // sees the players already there and is asked about watching.
    if (isHost)
        PublishParticipantCount();

    if (isHost && nameTaken) {
        Send(arrival.dpId, EncodeNameRejected({NameRejectedText}));
        return;
    }
    window.Beep();

    // A player beyond the two of the game watches it like a spectator.
    const bool watches =
        kind == ParticipantSpectator || (kind == ParticipantPlayer && opponentId != 0);
    if (isHost && watches) {
        const GameBoard board = window.CurrentBoard();
        if (!Send(arrival.dpId, EncodeSpectatorSetup({window.AltStartPos(), window.OwnColour(),
                                                      LocalPlayerName, OpponentName})))
            return;
        if (!Send(arrival.dpId, EncodePosition({board})))
            return;
    }
    Send(arrival.dpId, EncodeVersionInfo(version));

    if (isHost && kind == ParticipantPlayer && opponentId == 0) {
        opponentId = arrival.dpId;
        OpponentName = arrival.shortName;
        unacknowledgedStarts = 0;
    }
    // The new-game window hears of the opponent and of spectators; a further
    // player was sent the spectator setup above and watches.
    if (isHost && window.NewGameDialogOpen() &&
        (kind == ParticipantSpectator || arrival.dpId == opponentId))
        window.NewGameParticipantArrived(arrival.shortName, kind);
    if (isHost)
        BroadcastParticipantList(0);
    window.RefreshOnlinePlayers();
}

void CNetSession::PlayerLeft(CNetWindow& window, std::span<const uint8_t> notice)
{
    DPMSG_DESTROYPLAYERORGROUP departure;
    if (!DecodeNotice(notice, departure))
        return;
    qCInfo(lcNetwork).noquote() << LogPlayer(departure.shortName, departure.dpId) << "left";
    const auto entry =
        std::find_if(participants.begin(), participants.end(),
                     [&](const ParticipantEntry& e) { return e.playerId == departure.dpId; });
    const uint32_t kind = entry != participants.end() ? entry->kind : ParticipantPlayer;
    // Only one of the game's two players ends it; a copy turned away for its
    // name, or any other, leaves without touching the game.
    bool playerOfTheGame = false;
    if (isHost)
        playerOfTheGame = departure.dpId == opponentId;
    else if (departure.dwFlags & DPPLAYER_SERVERPLAYER)
        playerOfTheGame = true;
    else if (isSpectator)
        playerOfTheGame = departure.dpId == SpectatedOpponent();

    if (isHost) {
        if (entry != participants.end())
            participants.erase(entry);
        BroadcastParticipantList(1);
        window.RefreshOnlinePlayers();
        PublishParticipantCount();
    }
    if (kind != ParticipantPlayer || !playerOfTheGame)
        return;
    if (!isHost) {
        std::string text = LoadLocalString(IDS_PLAYER_LEFT);
        if (const auto at = text.find("%s"); at != std::string::npos)
            text.replace(at, 2, departure.shortName);
        ShowMessageBox(text, Title(), MB_OK | MB_ICONINFORMATION);
    }
    OpponentName.clear();
    unacknowledgedStarts = 0;
    if (isHost)
        opponentId = 0;
    window.LeaveMultiplayerGame();
}

void CNetSession::BroadcastParticipantList(uint32_t reason)
{
    if (!isHost)
        return;
    const auto count = static_cast<uint32_t>(participants.size());
    if (!Send(DPID_ALLPLAYERS, EncodePlayerListBegin({reason, count})))
        return;
    for (const ParticipantEntry& entry : participants)
        if (!Send(DPID_ALLPLAYERS, EncodePlayerListEntry({entry.playerId, entry.kind, entry.name})))
            return;
}
