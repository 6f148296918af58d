#include "net/session/PeerLink.h"

#include <QTcpSocket>

#include <algorithm>
#include <array>

wire::FrameReader::Status FeedReader(QIODevice& device, wire::FrameReader& reader)
{
    std::array<std::uint8_t, 16 * 1024> chunk;
    for (;;) {
        const auto wanted = std::min(reader.Wanted(), chunk.size());
        const auto got =
            device.read(reinterpret_cast<char*>(chunk.data()), static_cast<qint64>(wanted));
        if (got <= 0)
            return wire::FrameReader::Status::NeedMore;
        const auto status = reader.Feed(std::span(chunk.data(), static_cast<std::size_t>(got)));
        if (status != wire::FrameReader::Status::NeedMore)
            return status;
    }
}

namespace {

// Bytes Qt may hold read from a peer's socket: past this the rest stays with
// the kernel, so a sender that is not being read is slowed down by TCP.
constexpr qint64 ReadBufferBytes = 256 * 1024;
constexpr qint64 FrameHeaderBytes = 5;

} // namespace

bool CPeerLink::Bucket::Take(double amount, double seconds)
{
    if (perSecond == Unlimited)
        return true;
    tokens = std::min(burst, tokens + seconds * perSecond);
    if (tokens < amount)
        return false;
    tokens -= amount;
    return true;
}

CPeerLink::CPeerLink(QTcpSocket* socket, const Limits& limits, QObject* parent)
    : QObject(parent), m_socket(socket),
      m_limits(limits), m_frames{limits.frameBurst, limits.framesPerSecond, limits.frameBurst},
      m_bytes{limits.byteBurst, limits.bytesPerSecond, limits.byteBurst}
{
    m_socket->setParent(this);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket->setReadBufferSize(ReadBufferBytes);
    m_lastHeard.start();
    m_lastSent.start();
    m_lastWritten.start();
    m_bucketClock.start();
    connect(m_socket, &QTcpSocket::readyRead, this, &CPeerLink::ReadFrames);
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        m_lastWritten.restart();
        Settle();
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { Close("connection closed"); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            Close(m_socket->errorString().toStdString());
    });
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        // A socket that was still connecting dropped the option set above;
        // without it small frames wait for the peer's delayed ACK (~40 ms).
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_lastHeard.restart();
        if (onConnected)
            onConnected();
    });
    connect(&m_timer, &QTimer::timeout, this, &CPeerLink::Tick);
    m_timer.start(std::max(10, std::min(m_limits.keepAliveMs, m_limits.silenceTimeoutMs) / 2));
}

CPeerLink::~CPeerLink()
{
    m_closed = true; // no callbacks from the socket's own teardown
    if (m_socket)
        m_socket->disconnect(this);
}

bool CPeerLink::Send(wire::FrameType type, std::span<const std::uint8_t> body, Cause cause)
{
    if (m_closed)
        return false;
    const auto frame = wire::EncodeFrame(type, body);
    const auto size = static_cast<qint64>(frame.size());
    m_socket->write(reinterpret_cast<const char*>(frame.data()), size);
    m_lastSent.restart();
    if (m_socket->bytesToWrite() == size)
        m_lastWritten.restart(); // the queue was empty: nothing was owed until now
    m_unsent.push_back({cause, size});
    m_unsentBy[cause] += size;
    m_accounted += size;
    if (onUnsent)
        onUnsent(cause, size);
    if (m_socket->bytesToWrite() <= m_limits.maxUnsentBytes)
        return true;
    // A peer whose socket still takes bytes is reading: what overfills its
    // queue is somebody's flood, not its fault.
    if (onBacklog && m_lastWritten.elapsed() < m_limits.keepAliveMs) {
        onBacklog(LargestCause());
        return !m_closed;
    }
    Close("peer does not read");
    return false;
}

void CPeerLink::Settle()
{
    qint64 gone = m_accounted - (m_socket && !m_closed ? m_socket->bytesToWrite() : 0);
    while (gone > 0 && !m_unsent.empty()) {
        Queued& oldest = m_unsent.front();
        const qint64 part = std::min(gone, oldest.bytes);
        oldest.bytes -= part;
        gone -= part;
        m_accounted -= part;
        const Cause cause = oldest.cause;
        if ((m_unsentBy[cause] -= part) == 0)
            m_unsentBy.erase(cause);
        if (oldest.bytes == 0)
            m_unsent.pop_front();
        if (onUnsent)
            onUnsent(cause, -part);
    }
}

void CPeerLink::ForgetUnsent()
{
    // Closed: nothing queued here goes out any more, or not on our account.
    const auto byCause = std::move(m_unsentBy);
    m_unsentBy.clear();
    m_unsent.clear();
    m_accounted = 0;
    if (onUnsent)
        for (const auto& [cause, bytes] : byCause)
            onUnsent(cause, -bytes);
}

CPeerLink::Cause CPeerLink::LargestCause() const
{
    Cause largest = 0;
    qint64 most = 0;
    for (const auto& [cause, bytes] : m_unsentBy)
        if (bytes > most) {
            most = bytes;
            largest = cause;
        }
    return largest;
}

void CPeerLink::SetReading(bool reading)
{
    if (m_reading == reading)
        return;
    m_reading = reading;
    if (reading)
        QueueRead();
}

void CPeerLink::QueueRead()
{
    // Bytes that Qt already holds are not signalled again: read them at the
    // next turn of the event loop.
    if (m_readQueued)
        return;
    m_readQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_readQueued = false;
        ReadFrames();
    });
}

void CPeerLink::CloseGracefully()
{
    if (m_closed)
        return;
    Send(wire::FrameType::Bye);
    m_closed = true;
    m_timer.stop();
    ForgetUnsent();
    // The socket outlives the link until what was sent is out (a refusal
    // must arrive), bounded by a timer against a peer that never reads.
    QTcpSocket* socket = m_socket;
    socket->disconnect(this);
    socket->setParent(nullptr);
    m_socket = nullptr;
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(3000, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
    if (onClosed)
        onClosed("closed by us");
}

void CPeerLink::Close(const std::string& reason)
{
    if (m_closed)
        return;
    m_closed = true;
    m_timer.stop();
    if (m_socket)
        m_socket->abort();
    ForgetUnsent();
    if (onClosed)
        onClosed(reason);
}

void CPeerLink::ReadFrames()
{
    int frames = 0;
    qint64 bytes = 0;
    while (!m_closed && m_reading) {
        if (frames >= m_limits.framesPerTurn || bytes >= m_limits.bytesPerTurn)
            return QueueRead();
        if (m_socket->bytesAvailable() > 0)
            m_lastHeard.restart();
        const auto status = FeedReader(*m_socket, m_reader);
        if (status == wire::FrameReader::Status::NeedMore)
            return;
        if (status == wire::FrameReader::Status::Malformed) {
            Close("malformed frame");
            return;
        }
        const auto frame = m_reader.Take();
        const auto size = static_cast<qint64>(frame.body.size()) + FrameHeaderBytes;
        ++frames;
        bytes += size;
        const double seconds = static_cast<double>(m_bucketClock.nsecsElapsed()) / 1e9;
        m_bucketClock.restart();
        // Both buckets fill with the time gone by before either is taken from.
        const bool framesLeft = m_frames.Take(1.0, seconds);
        const bool bytesLeft = m_bytes.Take(static_cast<double>(size), seconds);
        if (!framesLeft || !bytesLeft) {
            Close("flooding");
            return;
        }
        if (frame.type == wire::FrameType::Ping) {
            if (!frame.body.empty())
                Close("malformed ping");
            continue;
        }
        if (frame.type == wire::FrameType::Bye) {
            Close("left");
            return;
        }
        if (onFrame)
            onFrame(frame);
    }
}

void CPeerLink::Tick()
{
    if (m_closed || !m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    // A peer held back is not silent: its bytes wait unread.
    if (!m_reading || m_readQueued)
        m_lastHeard.restart();
    if (m_lastHeard.elapsed() > m_limits.silenceTimeoutMs) {
        Close("silent");
        return;
    }
    // Not reading for as long counts the same: while it holds bytes others
    // sent, those senders are held back.
    if (m_socket->bytesToWrite() > 0 && m_lastWritten.elapsed() > m_limits.silenceTimeoutMs) {
        Close("does not read");
        return;
    }
    if (m_lastSent.elapsed() >= m_limits.keepAliveMs)
        Send(wire::FrameType::Ping);
}
