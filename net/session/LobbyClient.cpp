/*
 * Receives connection settings from an outside lobby and turns them into an open session. A copy
 * either starts with settings or calls WaitForConnectionSettings, which listens on a per-user
 * local socket. Each connection there must send one LobbySettings frame before a deadline; a valid
 * frame replaces the stored settings, queues a DPLSYS_NEWCONNECTIONSETTINGS message for
 * ReceiveLobbyMessage and is answered with LobbyAccepted. ConnectEx then creates a session, or
 * keeps one CSessionService across calls while it searches for the session and joins it. The
 * static WaitingCopies and HandOver are the lobby's side: they find live sockets and send settings
 * to one.
 */
#include "net/session/LobbyClient.h"

#include "net/session/PeerLink.h"
#include "net/session/SessionNotices.h"
#include "net/session/SessionService.h"
#include "net/session/WireFormat.h"
#include "net/session/WireIds.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <atomic>
#include <deque>
#include <unistd.h>

namespace {

// A lobby must say its piece promptly and briefly on the local socket.
constexpr int LobbyReadTimeoutMs = 5000;
// Caps the queue of unread lobby messages. Later hand-overs still replace the settings, but past
// this count no further message is queued.
constexpr std::size_t MaxLobbyMessages = 16;
// Pause between two searches while a blocking ConnectEx waits for a session to appear.
constexpr int JoinPollMs = 100;

// Strings are shortened with CutUtf8 to the wire's byte limits. guidApplication does not travel:
// the receiver fills in its own.
wire::LobbySettings ToWire(const DPLCONNECTION& settings)
{
    wire::LobbySettings out;
    out.flags = settings.dwFlags;
    out.maxPlayers = settings.sessionDesc.dwMaxPlayers;
    out.instance = ::ToWire(settings.sessionDesc.guidInstance);
    out.sessionName = CutUtf8(settings.sessionDesc.sessionName, MaxSessionNameBytes);
    out.playerName = CutUtf8(settings.playerShortName, MaxShortNameBytes);
    out.address = CutUtf8(settings.address, wire::MaxAddressBytes);
    return out;
}

// guidApplication is left at its default here; GetConnectionSettings and ConnectEx put the
// program's own GUID in.
DPLCONNECTION FromWire(const wire::LobbySettings& settings)
{
    DPLCONNECTION out;
    out.dwFlags = settings.flags;
    out.sessionDesc.dwMaxPlayers = settings.maxPlayers;
    out.sessionDesc.guidInstance = ::FromWire(settings.instance);
    out.sessionDesc.sessionName = settings.sessionName;
    out.playerShortName = settings.playerName;
    out.address = settings.address;
    return out;
}

// Reads one frame from a local socket, bounded in size and time.
std::optional<wire::Frame> ReadFrame(QLocalSocket& socket, int timeoutMs)
{
    wire::FrameReader reader;
    QElapsedTimer clock;
    clock.start();
    // One budget covers every wait. With timeoutMs 5000 and 1200 ms gone, the next wait gets at
    // most 3800 ms.
    while (clock.elapsed() < timeoutMs) {
        // Bytes that are already buffered are fed without waiting, because they would not raise
        // readyRead again.
        if (socket.bytesAvailable() == 0 &&
            !socket.waitForReadyRead(timeoutMs - static_cast<int>(clock.elapsed())))
            return std::nullopt;
        const auto status = FeedReader(socket, reader);
        if (status == wire::FrameReader::Status::Malformed)
            return std::nullopt;
        if (status == wire::FrameReader::Status::Ready)
            return reader.Take();
    }
    return std::nullopt;
}

void WriteFrame(QLocalSocket& socket, wire::FrameType type, const wire::Bytes& body)
{
    const auto frame = wire::EncodeFrame(type, body);
    // This only queues the bytes; callers flush or call waitForBytesWritten before the answer can
    // leave.
    socket.write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
}

} // namespace

// State shared by CLobbyClient and the socket callbacks, which capture this object.
class CLobbyClientPrivate
{
public:
    void Accept();
    void Read(QLocalSocket* socket, const std::shared_ptr<wire::FrameReader>& reader);

    QUuid application;
    // The settings from the launch, from SetConnectionSettings or from the latest accepted
    // hand-over; each new source overwrites the last.
    std::optional<DPLCONNECTION> settings;
    SessionConfig config;
    std::unique_ptr<QLocalServer> server;
    std::deque<wire::Bytes> messages;
    // Kept between ConnectEx calls with DPCONNECT_RETURNSTATUS so that its asynchronous search
    // goes on across calls.
    std::unique_ptr<CSessionService> joining; // a join under way
};

void CLobbyClientPrivate::Accept()
{
    // Sockets are parented to the server, so closing or resetting the server deletes them and
    // their pending callbacks.
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        socket->setParent(server.get());
        // Qt buffers at most one maximal frame from a lobby.
        socket->setReadBufferSize(static_cast<qint64>(wire::MaxFrameBytes));
        // The reader is shared with the lambda so that a partial frame survives between readyRead
        // signals, for as long as the socket lives.
        auto reader = std::make_shared<wire::FrameReader>();
        QObject::connect(socket, &QLocalSocket::readyRead, socket,
                         [this, socket, reader] { Read(socket, reader); });
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A connection that has not finished within the deadline is aborted whatever state it is
        // in. The socket is the timer's context, so the timer dies with an earlier-deleted socket.
        QTimer::singleShot(LobbyReadTimeoutMs, socket, [socket] { socket->abort(); });
    }
}

void CLobbyClientPrivate::Read(QLocalSocket* socket,
                               const std::shared_ptr<wire::FrameReader>& reader)
{
    const auto status = FeedReader(*socket, *reader);
    if (status == wire::FrameReader::Status::NeedMore)
        return;
    if (status == wire::FrameReader::Status::Malformed)
        return socket->abort();
    const auto frame = reader->Take();
    wire::LobbySettings received;
    // The frame is rejected if it has the wrong type, its body does not decode, or it asks neither
    // to create nor to join.
    if (frame.type != wire::FrameType::LobbySettings ||
        !wire::DecodeLobbySettings(frame.body, received) ||
        !(received.flags & (DPLCONNECTION_CREATESESSION | DPLCONNECTION_JOINSESSION)))
        return socket->abort();
    // The parsed address is not kept. An address that does not parse drops the connection, and the
    // stored settings stay as they were.
    SessionAddress parsed;
    if (!ParseSessionAddress(received.address, parsed))
        return socket->abort();
    settings = FromWire(received);
    if (messages.size() < MaxLobbyMessages)
        messages.push_back(wire::EncodeWord(DPLSYS_NEWCONNECTIONSETTINGS));
    WriteFrame(*socket, wire::FrameType::LobbyAccepted, {});
    // The answer leaves now: a copy that has its settings stops waiting, and
    // the server it closes takes this socket with it.
    socket->flush();
    socket->disconnectFromServer();
}

CLobbyClient::CLobbyClient(const QUuid& application, std::optional<DPLCONNECTION> launchedWith,
                           const SessionConfig& config)
    : d(std::make_unique<CLobbyClientPrivate>())
{
    d->application = application;
    d->settings = std::move(launchedWith);
    d->config = config;
}

CLobbyClient::~CLobbyClient()
{
    // Closes the server first, and its sockets with it, so no Read callback can run on d after it
    // is gone.
    WaitForConnectionSettings(DPLWAIT_CANCEL);
}

HRESULT CLobbyClient::GetConnectionSettings(std::uint32_t, DPLCONNECTION& settings) const
{
    if (!d->settings)
        return DPERR_NOTLOBBIED;
    settings = *d->settings;
    // The program's own application GUID always replaces whatever the settings carried.
    settings.sessionDesc.guidApplication = d->application;
    return DP_OK;
}

HRESULT CLobbyClient::SetConnectionSettings(std::uint32_t, std::uint32_t,
                                            const DPLCONNECTION& settings)
{
    // Settings that neither create nor join are refused, and the stored ones stay unchanged.
    if (!(settings.dwFlags & (DPLCONNECTION_CREATESESSION | DPLCONNECTION_JOINSESSION)))
        return DPERR_INVALIDPARAMS;
    d->settings = settings;
    // A join under way was searching with the old settings, so it is dropped.
    d->joining.reset();
    return DP_OK;
}

HRESULT CLobbyClient::ConnectEx(std::uint32_t flags, std::unique_ptr<CSessionService>& session)
{
    if (!d->settings)
        return DPERR_NOTLOBBIED;
    const DPLCONNECTION& settings = *d->settings;
    // This copy, with the program's GUID, is used both to create the session and as the filter for
    // the search.
    DPSESSIONDESC2 desc = settings.sessionDesc;
    desc.guidApplication = d->application;

    // Create: a fresh service on each call. On failure the service is destroyed and session is
    // left untouched.
    if (settings.dwFlags & DPLCONNECTION_CREATESESSION) {
        auto service = std::make_unique<CSessionService>(d->config);
        service->InitializeConnection(CSessionService::TcpIpConnection(), 0);
        const HRESULT opened = service->Open(desc, DPOPEN_CREATE);
        if (opened == DP_OK)
            session = std::move(service);
        return opened;
    }

    // Only the first call of a join builds the service and points it at the settings' address;
    // later calls reuse it.
    if (!d->joining) {
        d->joining = std::make_unique<CSessionService>(d->config);
        d->joining->InitializeConnection(CSessionService::TcpIpConnection(), 0);
        d->joining->SetAddress(settings.address);
    }
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        std::optional<DPSESSIONDESC2> match;
        const HRESULT searched = d->joining->EnumSessions(
            desc, 0,
            [&](const DPSESSIONDESC2* found, std::uint32_t callbackFlags) {
                if (callbackFlags & DPESC_TIMEDOUT)
                    return false;
                // Matching is by instance GUID if one is set, else by name if one is given, else
                // any session matches. With a null GUID and the name "Castle", only sessions named
                // "Castle" match.
                const bool wanted =
                    !desc.guidInstance.isNull() ? found->guidInstance == desc.guidInstance
                    : !desc.sessionName.empty() ? found->sessionName == desc.sessionName
                                                : true;
                if (wanted && !match)
                    match = *found;
                // The search goes on while nothing has matched and stops at the first match.
                return !match;
            },
            DPENUMSESSIONS_ALL | DPENUMSESSIONS_ASYNC);
        // On an error the service is discarded, so the next call starts a new search.
        if (searched != DP_OK) {
            d->joining.reset();
            return searched;
        }
        if (match) {
            // The asynchronous search is stopped before joining the session that was found.
            d->joining->EnumSessions(desc, 0, nullptr, DPENUMSESSIONS_STOPASYNC);
            const HRESULT opened = d->joining->Open(*match, DPOPEN_JOIN);
            if (opened == DP_OK)
                session = std::move(d->joining);
            // After a successful move this is already empty; after a failure it discards the
            // service, and the next call searches again.
            d->joining.reset();
            return opened;
        }
        // Status mode makes one pass per call and keeps the search alive for the next call.
        if (flags & DPCONNECT_RETURNSTATUS)
            return DPERR_CONNECTING;
        // The clock starts anew with each call, so the timeout counts from this call, not from the
        // first one.
        if (clock.elapsed() > d->config.connectTimeoutMs) {
            d->joining.reset();
            return DPERR_NOSESSIONS;
        }
        // A nested event loop lets replies to the search, and any other queued events including
        // lobby sockets, be handled during the pause.
        QEventLoop loop;
        QTimer::singleShot(JoinPollMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

QString CLobbyClient::WaitSocketDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Falls back to a per-uid folder under the temporary folder when XDG_RUNTIME_DIR is unset or
    // empty.
    const QString base = !runtime.isEmpty()
                             ? runtime + QStringLiteral("/discora")
                             : QDir::tempPath() + QStringLiteral("/discora-%1").arg(getuid());
    QDir().mkpath(base);
    // The folder is narrowed to owner-only even if it already existed.
    QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Only a folder of our own, closed to others, is trusted with the sockets.
    const QFileInfo info(base);
    // If any check fails, the result is empty, and callers treat that as no folder available.
    if (!info.isDir() || info.isSymLink() || info.ownerId() != getuid() ||
        (info.permissions() &
         (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup)))
        return {};
    return base;
}

QString CLobbyClient::WaitSocketPath() const
{
    return d->server ? d->server->fullServerName() : QString();
}

HRESULT CLobbyClient::WaitForConnectionSettings(std::uint32_t flags)
{
    // Cancel always answers DP_OK, even when this copy was not waiting.
    if (flags & DPLWAIT_CANCEL) {
        if (d->server)
            d->server->close();
        d->server.reset();
        return DP_OK;
    }
    // A copy that is already waiting keeps its one socket.
    if (d->server)
        return DP_OK;
    const QString folder = WaitSocketDirectory();
    if (folder.isEmpty())
        return DPERR_UNAVAILABLE;
    // The pid keeps paths apart between processes and the serial keeps them apart within one. For
    // pid 4242, the second listen gets wait-4242-1.
    static std::atomic<int> serial{0};
    const QString path = folder + QStringLiteral("/wait-%1-%2")
                                      .arg(QCoreApplication::applicationPid())
                                      .arg(serial.fetch_add(1));
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // Removes a leftover socket file at this path, which would otherwise make listen fail.
    QLocalServer::removeServer(path);
    if (!server->listen(path))
        return DPERR_UNAVAILABLE;
    QObject::connect(server.get(), &QLocalServer::newConnection, server.get(),
                     [this] { d->Accept(); });
    d->server = std::move(server);
    return DP_OK;
}

HRESULT CLobbyClient::ReceiveLobbyMessage(std::uint32_t, std::uint32_t, std::uint32_t& messageFlags,
                                          void* data, std::uint32_t& size)
{
    if (d->messages.empty())
        return DPERR_NOMESSAGES;
    const auto& next = d->messages.front();
    const auto needed = static_cast<std::uint32_t>(next.size());
    // A null buffer or one that is too small gets back the size it needs, and the message stays
    // queued for the next call.
    if (!data || size < needed) {
        size = needed;
        return DPERR_BUFFERTOOSMALL;
    }
    std::copy(next.begin(), next.end(), static_cast<std::uint8_t*>(data));
    size = needed;
    messageFlags = DPLMSG_SYSTEM;
    d->messages.pop_front();
    return DP_OK;
}

QStringList CLobbyClient::WaitingCopies()
{
    QStringList waiting;
    const QString folder = WaitSocketDirectory();
    if (folder.isEmpty())
        return waiting;
    for (const auto& entry :
         QDir(folder).entryInfoList({QStringLiteral("wait-*")}, QDir::System, QDir::Name)) {
        // A copy that died leaves its socket behind: only answering ones count.
        QLocalSocket probe;
        probe.connectToServer(entry.absoluteFilePath());
        // A socket that accepts a connection within 500 ms counts as a live copy. The probe opens
        // a connection there that is dropped at once.
        if (probe.waitForConnected(500)) {
            waiting << entry.absoluteFilePath();
            probe.abort();
        } else {
            // A socket that does not answer within 500 ms has its file deleted.
            QFile::remove(entry.absoluteFilePath());
        }
    }
    return waiting;
}

HRESULT CLobbyClient::HandOver(const QString& socketPath, const DPLCONNECTION& settings,
                               int timeoutMs)
{
    SessionAddress parsed;
    // The same checks as the receiving side, so bad settings fail here with DPERR_INVALIDPARAMS
    // instead of a dropped connection.
    if (!(settings.dwFlags & (DPLCONNECTION_CREATESESSION | DPLCONNECTION_JOINSESSION)) ||
        !ParseSessionAddress(settings.address, parsed))
        return DPERR_INVALIDPARAMS;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    // timeoutMs applies separately to connecting, writing and reading the answer, so the whole
    // hand-over can take up to three times it.
    if (!socket.waitForConnected(timeoutMs))
        return DPERR_NOCONNECTION;
    WriteFrame(socket, wire::FrameType::LobbySettings, wire::EncodeLobbySettings(ToWire(settings)));
    if (!socket.waitForBytesWritten(timeoutMs))
        return DPERR_NOCONNECTION;
    const auto answer = ReadFrame(socket, timeoutMs);
    // Only a LobbyAccepted frame counts as receipt; a timeout, a malformed frame or any other type
    // gives DPERR_NOCONNECTION.
    return answer && answer->type == wire::FrameType::LobbyAccepted ? DP_OK : DPERR_NOCONNECTION;
}
