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

CPeerLink::CPeerLink(QTcpSocket* socket, const Limits& limits, QObject* parent)
    : QObject(parent), m_socket(socket), m_limits(limits), m_tokens(limits.frameBurst)
{
    m_socket->setParent(this);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_lastHeard.start();
    m_lastSent.start();
    m_bucketClock.start();
    connect(m_socket, &QTcpSocket::readyRead, this, &CPeerLink::ReadFrames);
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

bool CPeerLink::Send(wire::FrameType type, std::span<const std::uint8_t> body)
{
    if (m_closed)
        return false;
    const auto frame = wire::EncodeFrame(type, body);
    m_socket->write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
    m_lastSent.restart();
    if (m_socket->bytesToWrite() > m_limits.maxUnsentBytes) {
        Close("peer does not read");
        return false;
    }
    return true;
}

void CPeerLink::CloseGracefully()
{
    if (m_closed)
        return;
    Send(wire::FrameType::Bye);
    m_closed = true;
    m_timer.stop();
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
    if (onClosed)
        onClosed(reason);
}

bool CPeerLink::TakeToken()
{
    const double elapsed = static_cast<double>(m_bucketClock.nsecsElapsed()) / 1e9;
    m_bucketClock.restart();
    m_tokens = std::min(m_limits.frameBurst, m_tokens + elapsed * m_limits.framesPerSecond);
    if (m_tokens < 1.0)
        return false;
    m_tokens -= 1.0;
    return true;
}

void CPeerLink::ReadFrames()
{
    while (!m_closed) {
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
        if (!TakeToken()) {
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
    if (m_lastHeard.elapsed() > m_limits.silenceTimeoutMs) {
        Close("silent");
        return;
    }
    if (m_lastSent.elapsed() >= m_limits.keepAliveMs)
        Send(wire::FrameType::Ping);
}
