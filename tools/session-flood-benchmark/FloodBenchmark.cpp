// session-flood-benchmark: hostile peers flood a host (a child process, this
// program with --host) within every per-connection limit, in growing sizes,
// while an honest player sends a 24-byte move every 20 ms and the host's
// player answers each. One line per attack and size: whether the honest
// player stayed, how many moves came back, their round trip meanwhile
// (median, 99th percentile, worst), until when and how much of the flood
// reached the honest player, and the host's resident memory at its highest. Loopback only; every
// flood is bounded in size and time. Not a test: it prints figures (see README).
#include "net/session/SessionNotices.h"
#include "net/session/SessionService.h"
#include "net/session/WireFormat.h"
#include "net/session/WireIds.h"
#include "tools/session-benchmark/BenchmarkHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The child host and every joining connection use this application id.
const QUuid FloodApplication{"{9a4f0c1e-2b7d-4e55-8c3a-6d1f0e2b4c99}"};

// The child: hosts, says its port, and drains its queue every millisecond as
// the game's window does, answering every move with one of its own.
int RunHost(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    CSessionService host(LoopbackOnly());
    DPID id = 0;
    if (!OpenBenchmarkHost(host, FloodApplication, "Flooded", id))
        return 1;
    QTimer drain;
    // Sized above one largest message so that no flood message is too big for a single Receive.
    std::vector<std::uint8_t> buffer(MaxMessageBytes + 64);
    // Drains until Receive stops returning DP_OK. Only 24-byte player messages starting with 'm'
    // are echoed, to their sender. The 24-byte flood frames are filled with 'x', so they are never
    // answered.
    QObject::connect(&drain, &QTimer::timeout, [&] {
        for (;;) {
            DPID from = 0, to = 0;
            auto size = static_cast<std::uint32_t>(buffer.size());
            if (host.Receive(from, to, DPRECEIVE_ALL, buffer.data(), size) != DP_OK)
                return;
            if (from != DPID_SYSMSG && size == 24 && buffer[0] == 'm')
                host.Send(id, from, 0, buffer.data(), size);
        }
    });
    // A 1 ms interval keeps the echo delay small compared with the 20 ms move spacing.
    drain.start(1);
    QTimer::singleShot(15 * 60 * 1000, &app, &QCoreApplication::quit); // bounded
    return app.exec();
}

// Wraps an encoded wire frame in a QByteArray so it can be written to a socket directly.
QByteArray Frame(wire::FrameType type, const wire::Bytes& body)
{
    const auto bytes = wire::EncodeFrame(type, body);
    return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
}

// Concatenates `times` copies; reserving first avoids regrowth on large bursts. Zero times gives
// an empty array.
QByteArray Repeat(const QByteArray& frame, int times)
{
    QByteArray all;
    all.reserve(frame.size() * times);
    for (int i = 0; i < times; ++i)
        all += frame;
    return all;
}

// A connection that joins as a player and then writes its flood.
struct Attacker
{
    QTcpSocket socket;
    QByteArray received;
    DPID id = 0;

    // Speaks the wire protocol over a raw socket instead of going through CSessionService, so it
    // can write frames as fast as the socket takes them. Without asPlayer it stops after Hello.
    // Otherwise it waits up to 5 s for PlayerAccepted to learn its id. A 100 ms silence also ends
    // the wait, with false.
    bool Join(std::uint16_t port, bool asPlayer)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(5000))
            return false;
        wire::Hello hello;
        hello.application = ToWire(FloodApplication);
        socket.write(Frame(wire::FrameType::Hello, wire::EncodeHello(hello)));
        if (!asPlayer)
            return true;
        socket.write(Frame(wire::FrameType::CreatePlayer, wire::EncodeCreatePlayer(0, "Flood")));
        wire::FrameReader reader;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000 && socket.waitForReadyRead(100)) {
            const QByteArray data = socket.readAll();
            auto rest = std::span(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                  static_cast<std::size_t>(data.size()));
            while (!rest.empty()) {
                // Feeds no more than the reader wants, so one read holding several frames is split
                // at frame boundaries. Frame types other than PlayerAccepted are dropped.
                const auto fed = std::min(rest.size(), reader.Wanted());
                const auto status = reader.Feed(rest.first(fed));
                rest = rest.subspan(fed);
                if (status != wire::FrameReader::Status::Ready)
                    continue;
                const auto frame = reader.Take();
                wire::Accepted accepted;
                if (frame.type == wire::FrameType::PlayerAccepted &&
                    wire::DecodeAccepted(frame.body, accepted)) {
                    id = accepted.self.id;
                    // What else comes is read and thrown away, as it arrives.
                    QObject::connect(&socket, &QTcpSocket::readyRead, [this] { socket.readAll(); });
                    return true;
                }
            }
        }
        return false;
    }
    // True while connected with bytes still queued. A socket the host has closed counts as idle,
    // so it also ends the flood phase.
    bool Busy() const
    {
        return socket.state() == QAbstractSocket::ConnectedState && socket.bytesToWrite() > 0;
    }
};

struct Attack
{
    std::string name;
    int connections;
    bool asPlayer;
    // Builds one connection's whole flood from its player id and a size. The size counts frames
    // (or create/destroy pairs) per connection, not bytes.
    std::function<QByteArray(DPID own, int size)> burst;
    std::vector<int> sizes;
};

// An addressed frame from `own` to every player, whose body is `bytes` bytes of 'x'.
QByteArray ToAll(wire::FrameType type, DPID own, std::size_t bytes)
{
    return Frame(type, wire::EncodeAddressed({own, DPID_ALLPLAYERS, wire::Bytes(bytes, 'x')}));
}

const std::vector<Attack>& Attacks()
{
    // Built once on first use. These connections' frames go through the wire encoder directly, so
    // each burst is a byte string written in one call.
    static const std::vector<Attack> attacks{
        {"data frames of 64 KiB to all, one write",
         1,
         true,
         [](DPID own, int n) {
             return Repeat(ToAll(wire::FrameType::Data, own, MaxMessageBytes), n);
         },
         {60, 100, 300, 1000}},
        {"chat lines of 4 KiB to all, one write",
         1,
         true,
         [](DPID own, int n) {
             return Repeat(ToAll(wire::FrameType::Chat, own, MaxChatTextBytes), n);
         },
         {200, 2000, 8000}},
        {"4 connections creating+destroying players (pairs each)",
         4,
         false,
         [](DPID, int n) {
             return Repeat(Frame(wire::FrameType::CreatePlayer, wire::EncodeCreatePlayer(0, "C")) +
                               Frame(wire::FrameType::DestroyPlayer, {}),
                           n);
         },
         {1000, 2400, 10000}},
        {"11 fresh connections of 24-byte frames to all (frames each)",
         11,
         true,
         [](DPID own, int n) { return Repeat(ToAll(wire::FrameType::Data, own, 24), n); },
         {1000, 4900, 20000}},
        {"30 fresh connections of 64 KiB frames to all (frames each)",
         30,
         true,
         [](DPID own, int n) {
             return Repeat(ToAll(wire::FrameType::Data, own, MaxMessageBytes), n);
         },
         {4, 15, 60}},
    };
    return attacks;
}

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()))];
}

// Every run starts a fresh host child, so memory and state from one flood never carry into the
// next. The order is: start host, read port, join the honest player, join every flood connection,
// queue each burst, then measure.
void RunAttack(const Attack& attack, int size)
{
    QProcess host;
    host.start(QCoreApplication::applicationFilePath(), {"--host"});
    if (!host.waitForReadyRead(10000)) {
        std::printf("%-58s %7d  the host did not start\n", attack.name.c_str(), size);
        return;
    }
    const auto port = static_cast<std::uint16_t>(host.readLine().trimmed().toUInt());
    CSessionService player(LoopbackOnly());
    player.InitializeConnection(CSessionService::TcpIpConnection(), 0);
    DPSESSIONDESC2 desc;
    desc.guidApplication = FloodApplication;
    desc.hostAddress = "127.0.0.1:" + std::to_string(port);
    DPID own = 0;
    // The honest player joins through CSessionService, as the game does.
    if (player.Open(desc, DPOPEN_JOIN) != DP_OK || player.CreatePlayer(own, "Honest", 0) != DP_OK) {
        std::printf("%-58s %7d  the honest player could not join\n", attack.name.c_str(), size);
        return;
    }
    std::vector<std::unique_ptr<Attacker>> attackers;
    for (int i = 0; i < attack.connections; ++i) {
        attackers.push_back(std::make_unique<Attacker>());
        if (!attackers.back()->Join(port, attack.asPlayer)) {
            std::printf("%-58s %7d  an attacker could not join\n", attack.name.c_str(), size);
            return;
        }
    }
    // Each write queues a whole burst in the socket. The event loop pushes it out as the host
    // reads, which is what Busy watches.
    for (auto& attacker : attackers)
        attacker->socket.write(attack.burst(attacker->id, size));

    std::vector<double> roundTrips;
    std::vector<double> sentAt;
    std::int64_t floodBytes = 0;
    bool dropped = false;
    long peakKiB = 0;
    QElapsedTimer clock;
    clock.start();
    // Milliseconds since the clock started, as a double, from its nanosecond count.
    const auto now = [&] { return static_cast<double>(clock.nsecsElapsed()) / 1e6; };
    // done is when every burst has been handed over (-1 until then). lastFlood is when flood data
    // last reached the honest player.
    double done = -1, nextMove = 0, nextSample = 0, lastFlood = 0;
    std::vector<std::uint8_t> buffer(MaxMessageBytes + 64);
    // Until the attackers have handed over everything and a second has passed
    // without any of it arriving, and the last move is back; ten seconds at
    // most.
    const auto flooding = [&] { return done < 0 || now() < std::max(done, lastFlood) + 1000; };
    // Ends when the player is dropped, after 10 s, or once flooding is over and every sent move
    // has come back.
    while (!dropped && now() < 10000 && (flooding() || roundTrips.size() < sentAt.size())) {
        // Lets both the flood sockets and the honest player's connection make progress on this
        // single thread, waiting at most 1 ms.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (done < 0 && std::none_of(attackers.begin(), attackers.end(),
                                     [](const auto& a) { return a->Busy(); }))
            done = now();
        // Samples the host's memory every 50 ms. A failed read returns -1, which never raises the
        // peak.
        if (now() >= nextSample) {
            peakKiB = std::max(peakKiB, ResidentKiB(host.processId()));
            nextSample = now() + 50;
        }
        // New moves are sent only while flooding, so the final phase only waits for answers.
        if (flooding() && now() >= nextMove) {
            std::array<std::uint8_t, 24> move{'m'};
            const auto index = static_cast<std::uint32_t>(sentAt.size());
            // Puts the move index in bytes 4-7 in this machine's byte order. The echo returns the
            // same bytes, so the same layout reads it back below.
            std::copy_n(reinterpret_cast<const std::uint8_t*>(&index), 4, move.begin() + 4);
            sentAt.push_back(now());
            if (player.Send(own, DPID_ALLPLAYERS, 0, move.data(), 24) != DP_OK)
                dropped = true;
            nextMove = now() + 20;
        }
        for (;;) {
            DPID from = 0, to = 0;
            auto got = static_cast<std::uint32_t>(buffer.size());
            if (player.Receive(from, to, DPRECEIVE_ALL, buffer.data(), got) != DP_OK)
                break;
            // A system notice that the session was lost marks the player dropped. Other system
            // notices count as flood only when they are chat.
            const auto type = NoticeType(std::span(buffer.data(), got));
            if (from == DPID_SYSMSG && type == DPSYS_SESSIONLOST) {
                dropped = true;
            } else if (got == 24 && buffer[0] == 'm' && from != DPID_SYSMSG) {
                std::uint32_t index = 0;
                std::copy_n(buffer.begin() + 4, 4, reinterpret_cast<std::uint8_t*>(&index));
                // Only indices of moves actually sent are timed; a stray 24-byte 'm' message with
                // another index is ignored.
                if (index < sentAt.size())
                    roundTrips.push_back(now() - sentAt[index]);
            } else if (from != DPID_SYSMSG || type == DPSYS_CHAT) {
                lastFlood = now();
                floodBytes += got;
            }
        }
    }
    // A final send shows whether the connection still accepts traffic after the loop.
    const bool stayed = !dropped && player.Send(own, DPID_ALLPLAYERS, 0, "ping", 4) == DP_OK;
    // The columns follow the two header lines printed in main. peakKiB / 1024 is integer division,
    // so the host figure is whole MiB rounded down.
    std::printf("%-58s %7d  %-7s %5zu/%-5zu %6.1f %6.1f %7.1f  %7.2f s %9.1f MiB %8ld\n",
                attack.name.c_str(), size, stayed ? "stayed" : "DROPPED", roundTrips.size(),
                sentAt.size(), Percentile(roundTrips, 0.5), Percentile(roundTrips, 0.99),
                Percentile(roundTrips, 1.0), lastFlood / 1000.0,
                static_cast<double>(floodBytes) / (1024.0 * 1024.0), peakKiB / 1024);
    std::fflush(stdout);
    // Closes the flood sockets before the host is killed.
    attackers.clear();
    host.kill();
    host.waitForFinished(5000);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--host")
        return RunHost(argc, argv);
    QCoreApplication app(argc, argv);
    // An optional first argument keeps only the attacks whose name contains it; for example "chat"
    // runs just the chat-line attack. With no argument every attack runs.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    std::printf("%-58s %7s  %-7s %11s %6s %6s %7s  %9s %13s %8s\n", "attack", "size", "honest",
                "moves back", "median", "p99", "worst", "flood came", "flood reached", "host MiB");
    std::printf("%-58s %7s  %-7s %11s %6s %6s %7s  %9s %13s %8s\n", "", "", "", "", "ms", "ms",
                "ms", "until", "the player", "at most");
    for (const auto& attack : Attacks()) {
        if (!only.isEmpty() && !QString::fromStdString(attack.name).contains(only))
            continue;
        // Each size is a separate run with its own host child.
        for (const int size : attack.sizes)
            RunAttack(attack, size);
    }
    return 0;
}
