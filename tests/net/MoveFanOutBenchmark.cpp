// net-game-benchmark: a host, its opponent and 100 spectators, each a network
// session of the game with its own stand-in window, on loopback in one
// process. Measured: from a player's click (the move sent, then played) to
// the move being on every spectator's board; and the longest the host's
// drain kept its window busy meanwhile, which is what a host window's user
// would feel. Everything shares one thread here, so the delivery time also
// holds the spectators' own work: an upper bound for separate machines.
#include "FakeNetWindow.h"
#include "settings/MessageBox.h"
#include "support/LoopbackSessionConfig.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <list>
#include <memory>

namespace {

constexpr int Spectators = 100;

struct Copy
{
    Copy() : session(LoopbackSessionConfig()), window(session) {}
    CNetSession session;
    CFakeNetWindow window;
};

class Table
{
public:
    bool Build()
    {
        SetMessageBoxHandler([](const std::string&, const std::string&, unsigned) {
            return IDYES; // every late joiner watches
        });
        Copy& host = copies.emplace_back();
        host.window.wizard = HostingWizard(host.window, "Host", "Benchmark", Spectators);
        if (host.session.Connect(host.window) != DP_OK)
            return false;
        host.window.newGameOpen = true;
        address = host.session.HostAddresses().back();
        if (!Join("Player"))
            return false;
        Copy& player = copies.back();
        if (!Settle([&] { return player.session.OpponentName == "Host"; }))
            return false;
        host.window.StartAsHost(false, 0);
        if (!Settle([&] { return player.window.running; }))
            return false;
        for (int i = 0; i < Spectators; ++i)
            if (!Join("Watcher" + std::to_string(i)))
                return false;
        return Settle([&] { return AllSee(copies.front().window.board); });
    }

    // One move of the side to move; the nanoseconds until every copy has it.
    std::optional<double> Move()
    {
        Copy& host = copies.front();
        Copy& player = *std::next(copies.begin());
        if (ListMovesReadingOrder(host.window.board).count == 0) {
            host.window.StartAsHost(false, 0);
            if (!Settle([&] { return AllSee(host.window.board); }))
                return std::nullopt;
        }
        Copy& mover = host.window.board.sideToMove == host.window.colour ? host : player;
        const MoveList legal = ListMovesReadingOrder(mover.window.board);
        const auto start = std::chrono::steady_clock::now();
        if (!mover.window.PlayLocalMove(legal.moves[0].x, legal.moves[0].y, "00:10"))
            return std::nullopt;
        if (!Settle([&] { return AllSee(mover.window.board); }))
            return std::nullopt;
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
            .count();
    }

    // The longest the host's drain took since the last call.
    double TakeLongestHostDrainMs()
    {
        const double ms = longestHostDrainNs / 1e6;
        longestHostDrainNs = 0;
        return ms;
    }

private:
    bool Join(const std::string& name)
    {
        Copy& copy = copies.emplace_back();
        copy.window.address = address;
        copy.window.wizard = JoiningWizard(copy.window, name);
        return copy.session.Connect(copy.window) == DP_OK;
    }

    bool AllSee(const GameBoard& board) const
    {
        return std::all_of(copies.begin(), copies.end(),
                           [&](const Copy& c) { return c.window.board == board; });
    }

    template <typename Condition> bool Settle(Condition done)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            bool first = true;
            for (Copy& copy : copies) {
                const auto start = std::chrono::steady_clock::now();
                copy.session.PumpMessages(copy.window);
                if (first) {
                    const double spent = std::chrono::duration<double, std::nano>(
                                             std::chrono::steady_clock::now() - start)
                                             .count();
                    longestHostDrainNs = std::max(longestHostDrainNs, spent);
                    first = false;
                }
            }
            if (done())
                return true;
        }
        return false;
    }

    std::list<Copy> copies;
    std::string address;
    double longestHostDrainNs = 0;
};

void MoveToEverySpectator(benchmark::State& state)
{
    Table table;
    if (!table.Build()) {
        state.SkipWithError("the table did not come together");
        return;
    }
    // While 100 spectators arrive the host greets each and sends everybody
    // the list: its busiest time, reported apart from the moves.
    state.counters["host_longest_drain_joining_ms"] = table.TakeLongestHostDrainMs();
    for (auto _ : state) {
        const std::optional<double> ns = table.Move();
        if (!ns) {
            state.SkipWithError("a move did not arrive");
            return;
        }
        state.SetIterationTime(*ns / 1e9);
    }
    state.counters["host_longest_drain_moves_ms"] = table.TakeLongestHostDrainMs();
    state.counters["spectators"] = Spectators;
}

BENCHMARK(MoveToEverySpectator)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
