// session-benchmark: one player's 24-byte message, sent to all, until the
// last of 100 spectators has it. The host runs in a child process (this
// program with --host) so that its memory is its own: the figure reported is
// the growth of its resident memory while the spectators join.
#include "net/session/SessionService.h"
#include "tools/session-benchmark/BenchmarkHost.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The host and every joining player give this same application id in their session description.
const QUuid BenchmarkApplication{"{3f0c2f6e-0d8e-4a57-b3a1-2b9d3c1e5a77}"};
constexpr int Spectators = 100;

// The child: hosts, says its port, drains its own queue until told to stop.
int RunHost(int argc, char** argv)
{
    // The event loop is needed for the drain timer; the socket traffic is handled there as well.
    QCoreApplication app(argc, argv);
    CSessionService host(LoopbackOnly());
    DPID id = 0;
    if (!OpenBenchmarkHost(host, BenchmarkApplication, "Benchmark", id))
        return 1;
    // Received messages are discarded. Size is reset before each call because Receive is passed it
    // and may change it.
    QTimer drain;
    std::array<std::uint8_t, 256> buffer;
    QObject::connect(&drain, &QTimer::timeout, [&] {
        DPID from = 0, to = 0;
        std::uint32_t size = buffer.size();
        while (host.Receive(from, to, DPRECEIVE_ALL, buffer.data(), size) != DPERR_NOMESSAGES)
            size = buffer.size();
    });
    drain.start(10);
    // Ten minutes at most, so a child the parent never kills still exits.
    QTimer::singleShot(10 * 60 * 1000, &app, &QCoreApplication::quit); // bounded
    return app.exec();
}

struct Player
{
    // Each player has its own service and therefore its own connection to the host.
    std::unique_ptr<CSessionService> service;
    DPID id = 0;
};

// False when either opening the session or creating the player fails. The service stays in
// `player` either way.
bool Join(Player& player, const std::string& address, const std::string& name, std::uint32_t flags)
{
    player.service = std::make_unique<CSessionService>(LoopbackOnly());
    player.service->InitializeConnection(CSessionService::TcpIpConnection(), 0);
    DPSESSIONDESC2 desc;
    desc.guidApplication = BenchmarkApplication;
    desc.hostAddress = address;
    return player.service->Open(desc, DPOPEN_JOIN) == DP_OK &&
           player.service->CreatePlayer(player.id, name, flags) == DP_OK;
}

// Takes everything waiting; true when a message from `from` was among it.
bool Heard(Player& player, DPID from)
{
    std::array<std::uint8_t, 256> buffer;
    bool heard = false;
    for (;;) {
        DPID sender = 0, to = 0;
        std::uint32_t size = buffer.size();
        if (player.service->Receive(sender, to, DPRECEIVE_ALL, buffer.data(), size) != DP_OK)
            return heard;
        heard = heard || sender == from;
    }
}

void FanOutToSpectators(benchmark::State& state)
{
    QProcess host;
    // Starts this same executable as the child. Its first line of output is the host port.
    host.start(QCoreApplication::applicationFilePath(), {"--host"});
    if (!host.waitForReadyRead(10000)) {
        state.SkipWithError("the host did not start");
        return;
    }
    const std::string address = "127.0.0.1:" + host.readLine().trimmed().toStdString();
    // Taken before anyone joins; `after` is taken once the sender and all spectators have joined
    // and settled, and the difference is the reported growth.
    const long before = ResidentKiB(host.processId());

    Player sender;
    std::vector<Player> spectators(Spectators);
    bool joined = Join(sender, address, "Sender", 0);
    // Stops at the first failed join; that failure skips the benchmark below.
    for (int i = 0; i < Spectators && joined; ++i)
        joined = Join(spectators[i], address, "Watcher " + std::to_string(i), DPPLAYER_SPECTATOR);
    if (!joined) {
        state.SkipWithError("a join failed");
        return;
    }
    // Let the arrival notices settle before measuring.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
         std::chrono::steady_clock::now() < until;)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Empties every spectator's queue so the first timed iteration does not start on a backlog.
    for (auto& spectator : spectators)
        Heard(spectator, sender.id);
    const long after = ResidentKiB(host.processId());

    std::vector<double> latencies;
    const std::array<std::uint8_t, 24> message{'m', 'o', 'v', 'e'};
    // Each iteration sends one message and waits until every spectator has one from the sender, or
    // 5 s have passed.
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        sender.service->Send(sender.id, DPID_ALLPLAYERS, 0, message.data(), message.size());
        std::vector<bool> got(Spectators, false);
        int missing = Spectators;
        const auto deadline = start + std::chrono::seconds(5);
        while (missing > 0 && std::chrono::steady_clock::now() < deadline) {
            // Blocks until some event arrives instead of spinning, then polls all 100 queues once.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            for (int i = 0; i < Spectators; ++i)
                if (!got[i] && Heard(spectators[i], sender.id)) {
                    got[i] = true;
                    --missing;
                }
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (missing > 0) {
            state.SkipWithError("a spectator never got the message");
            break;
        }
        // With UseManualTime, this value is what the library reports, so only the span from send
        // to last arrival counts.
        state.SetIterationTime(took.count());
        latencies.push_back(took.count() * 1000.0);
    }
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        // Index into the sorted values: with 500 samples the median is element 250 and p99 is
        // element 495.
        state.counters["median_ms"] = latencies[latencies.size() / 2];
        state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
        state.counters["worst_ms"] = latencies.back();
    }
    state.counters["host_rss_kib"] = static_cast<double>(after);
    state.counters["host_rss_growth_kib"] = static_cast<double>(after - before);
    host.kill();
    host.waitForFinished(5000);
}
// A fixed 500 iterations, so the percentiles always come from the same number of samples.
BENCHMARK(FanOutToSpectators)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);

} // namespace

int main(int argc, char** argv)
{
    // The same binary serves as parent and child; the child path never touches the benchmark
    // library.
    if (argc > 1 && std::string(argv[1]) == "--host")
        return RunHost(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
