#pragma once

// CPeerLink: one TCP connection speaking frames. It reads with a bounded
// buffer, keeps the link alive with pings when quiet, and closes the link
// when the peer is silent too long, sends something that is not a frame,
// floods it, or stops reading what it is sent. Nothing a peer does reaches
// further than its own link.

#include "net/session/WireFormat.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <span>
#include <string>

class QIODevice;
class QTcpSocket;

// Feeds reader from device, a chunk at a time, until a frame is complete
// (Ready), the bytes cannot be a frame (Malformed) or nothing more waits
// (NeedMore). Shared by the TCP links and the lobby's local socket.
wire::FrameReader::Status FeedReader(QIODevice& device, wire::FrameReader& reader);

class CPeerLink : public QObject
{
public:
    struct Limits
    {
        int keepAliveMs = 2000;
        int silenceTimeoutMs = 10000;
        // Bytes queued for a peer that does not read before it is dropped.
        qint64 maxUnsentBytes = 4 * 1024 * 1024;
        // Frames a peer may send: a burst, then this many a second.
        double frameBurst = 5000;
        double framesPerSecond = 2000;
    };

    // Takes the socket (connected or connecting) as its child.
    CPeerLink(QTcpSocket* socket, const Limits& limits, QObject* parent = nullptr);
    ~CPeerLink() override;

    // Called for every frame but pings; may close or delete-later the link.
    std::function<void(const wire::Frame&)> onFrame;
    // Called once when the link ends, with a short reason for the log.
    std::function<void(const std::string& reason)> onClosed;
    // Called when a connecting socket got through.
    std::function<void()> onConnected;

    // False when closed; a peer too far behind is closed here.
    bool Send(wire::FrameType type, std::span<const std::uint8_t> body = {});
    // Sends a goodbye and closes once it is written.
    void CloseGracefully();
    void Close(const std::string& reason);

private:
    void ReadFrames();
    void Tick();
    bool TakeToken();

    QTcpSocket* m_socket;
    Limits m_limits;
    wire::FrameReader m_reader;
    QTimer m_timer;
    QElapsedTimer m_lastHeard;
    QElapsedTimer m_lastSent;
    QElapsedTimer m_bucketClock;
    double m_tokens;
    bool m_closed = false;
};
