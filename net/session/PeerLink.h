#pragma once

// CPeerLink: one TCP connection speaking frames. It reads with a bounded
// buffer, keeps the link alive with pings when quiet, and closes the link
// when the peer is silent too long, sends something that is not a frame,
// floods it, or stops reading what it is sent. It reads in slices, can stop
// reading on request, and tells who caused the bytes queued for its peer, so
// that the host can hold back a sender while its relays are still waiting.
// Nothing a peer does reaches further than its own link.

#include "net/session/WireFormat.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <unordered_map>

class QIODevice;
class QTcpSocket;

// Feeds reader from device, a chunk at a time, until a frame is complete
// (Ready), the bytes cannot be a frame (Malformed) or nothing more waits
// (NeedMore). Shared by the TCP links and the lobby's local socket.
wire::FrameReader::Status FeedReader(QIODevice& device, wire::FrameReader& reader);

class CPeerLink : public QObject
{
public:
    static constexpr double Unlimited = std::numeric_limits<double>::infinity();

    struct Limits
    {
        int keepAliveMs = 2000;
        int silenceTimeoutMs = 10000;
        // Bytes queued for a peer that does not read before it is dropped.
        qint64 maxUnsentBytes = 4 * 1024 * 1024;
        // Frames a peer may send: a burst, then this many a second.
        double frameBurst = 5000;
        double framesPerSecond = 2000;
        // The same in bytes, so that large frames count for what they are.
        double byteBurst = 1024 * 1024;
        double bytesPerSecond = 128 * 1024;
        // Read per turn of the event loop: one busy peer never holds it long.
        int framesPerTurn = 64;
        qint64 bytesPerTurn = 64 * 1024;
    };

    // Who made a frame be queued for this peer (0: nobody in particular).
    using Cause = std::uint64_t;

    // Takes the socket (connected or connecting) as its child.
    CPeerLink(QTcpSocket* socket, const Limits& limits, QObject* parent = nullptr);
    ~CPeerLink() override;

    // Called for every frame but pings; may close or delete-later the link.
    std::function<void(const wire::Frame&)> onFrame;
    // Called once when the link ends, with a short reason for the log.
    std::function<void(const std::string& reason)> onClosed;
    // Called when a connecting socket got through.
    std::function<void()> onConnected;
    // Bytes of a cause queued for this peer (positive) and gone out or
    // dropped with the link (negative).
    std::function<void(Cause cause, qint64 bytes)> onUnsent;
    // The queue passed its limit while the peer still reads: it is not the
    // one to blame, the cause with the most bytes in it is. Without this
    // callback the peer is dropped.
    std::function<void(Cause cause)> onBacklog;

    // False when closed; a peer too far behind is closed here.
    bool Send(wire::FrameType type, std::span<const std::uint8_t> body = {}, Cause cause = 0);
    // Stops reading the peer (what it sent waits in the socket, and TCP slows
    // it down) or takes it up again.
    void SetReading(bool reading);
    // Sends a goodbye and closes once it is written.
    void CloseGracefully();
    void Close(const std::string& reason);

private:
    struct Queued
    {
        Cause cause;
        qint64 bytes;
    };
    struct Bucket
    {
        double burst;
        double perSecond;
        double tokens;
        bool Take(double amount, double seconds);
    };

    void ReadFrames();
    void QueueRead();
    void Tick();
    void Settle();
    void ForgetUnsent();
    Cause LargestCause() const;

    QTcpSocket* m_socket;
    Limits m_limits;
    wire::FrameReader m_reader;
    QTimer m_timer;
    QElapsedTimer m_lastHeard;
    QElapsedTimer m_lastSent;
    QElapsedTimer m_lastWritten;
    QElapsedTimer m_bucketClock;
    Bucket m_frames;
    Bucket m_bytes;
    // What is queued in the socket, oldest first, by cause.
    std::deque<Queued> m_unsent;
    std::unordered_map<Cause, qint64> m_unsentBy;
    qint64 m_accounted = 0;
    bool m_reading = true;
    bool m_readQueued = false;
    bool m_closed = false;
};
