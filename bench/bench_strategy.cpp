// Speed of the strategy lab: the exact engine on the sessions the lab is
// measured on (1,000 coups, a bankroll of 10,000 units) for every system on
// every area, bounded (the default pruning) and unpruned, with the time, the
// peak memory and the largest bound of each (or the time it took to refuse
// it); sessions over real shoes with a system attached; and the
// longest-streak distribution.
#include "strategy/exactevaluation.h"
#include "strategy/longeststreak.h"
#include "strategy/shoesampler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace strategy;

namespace {
constexpr qint64 kUnit = 1000;
const CoupOdds kOdds = CoupOdds::fullShoe();

// A line of /proc/self/status, in KiB ("VmRSS", "VmHWM").
long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + key.size());
    return 0;
}

double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// What one evaluation, run in a child process of its own, reports back.
struct Measured {
    double cpu = 0, wall = 0; // seconds
    long peakKb = 0; // the most memory it added to the process at once
    std::size_t cells = 0, states = 0;
    // The largest bound, each relative to its figure's scale: the unit for
    // amounts, 1 for chances and coups.
    double bound = 0;
    bool refused = false, failed = true;
    char reason[200] = {};
};

// In a fresh child, so that the memory freed by one evaluation (which the
// allocator keeps) is not counted in, nor hides, the next one's: the peak
// resident memory is reset as the child starts (Linux's clear_refs) and read
// when the evaluation returns, less what the child held before it.
Measured measure(const System& system, const SessionRules& rules, const ExactOptions& options)
{
    int pipeFds[2];
    Measured m;
    if (pipe(pipeFds) != 0)
        return m;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        Measured r;
        if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", f);
            std::fclose(f);
        }
        const long before = statusKb("VmRSS");
        const double cpu0 = cpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        const auto result = ExactEvaluation::run(system, rules, kOdds, nullptr, nullptr, options);
        r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        r.cpu = cpuSeconds() - cpu0;
        r.peakKb = statusKb("VmHWM") - before;
        r.failed = false;
        r.refused = !result;
        if (result) {
            r.cells = result->peakCells;
            r.states = result->states;
            const Figures& b = result->bound;
            const double unit = double(system.unit());
            for (double amount : { b.expectedNet, b.sdNet, b.expectedWagered })
                r.bound = std::max(r.bound, amount / unit);
            for (qint64 p : b.percentiles)
                r.bound = std::max(r.bound, double(p) / unit);
            for (double chance :
                { b.pRuin, b.pTarget, b.pStopLoss, b.lossPerUnitWagered, b.houseEdge, b.expectedCoups })
                r.bound = std::max(r.bound, chance);
        } else
            std::snprintf(r.reason, sizeof r.reason, "%s", result.error().toUtf8().constData());
        [[maybe_unused]] const auto written = write(pipeFds[1], &r, sizeof r);
        _exit(0);
    }
    close(pipeFds[1]);
    if (child > 0 && read(pipeFds[0], &m, sizeof m) != sizeof m)
        m.failed = true;
    close(pipeFds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return m;
}

// range(0): the system, range(1): the area (for follow and oppose, the side
// of the first bet), range(2): coups, range(3): 1 for the default pruning, 0
// for none. The time is the evaluation's on one
// core (its process's CPU time), so that other work on the machine does not
// count in it; "wall_s" is the elapsed time beside it.
void exactSession(benchmark::State& state)
{
    const auto kind = System::Kind(state.range(0));
    const auto area = System::Area(state.range(1));
    const System system(kind, area, kUnit, 1'000'000);
    const SessionRules rules { .bankroll = 10'000 * kUnit, .coups = int(state.range(2)) };
    Measured last;
    const ExactOptions options { state.range(3) ? ExactEvaluation::kPruning : 0.0 };
    for (auto _ : state) {
        last = measure(system, rules, options);
        if (last.failed) {
            state.SkipWithError("the evaluation's process failed");
            return;
        }
        state.SetIterationTime(last.cpu);
    }
    std::string label
        = std::string(System::name(kind)) + " on " + System::areaName(area) + (state.range(3) ? "" : ", unpruned");
    if (last.refused)
        label += std::string(", refused: ") + last.reason;
    state.SetLabel(label);
    state.counters["wall_s"] = last.wall;
    state.counters["peak_MiB"] = double(last.peakKb) / 1024;
    state.counters["peak_cells"] = double(last.cells);
    state.counters["states"] = double(last.states);
    state.counters["bound"] = last.bound;
}

void everySystem(benchmark::internal::Benchmark* b)
{
    using K = System::Kind;
    using A = System::Area;
    for (int pruned : { 1, 0 })
        for (K k : System::kinds()) {
            const bool picksSide = k == K::Follow || k == K::Oppose;
            for (A a : { A::Player, A::Banker, A::Tie })
                if (!picksSide || a != A::Tie)
                    b->Args({ long(k), long(a), 1000, pruned });
        }
    // The two systems whose state holds more than a bet size, over the
    // sessions each evaluates within about a second.
    for (int pruned : { 1, 0 }) {
        b->Args({ long(K::Oscar), long(A::Player), 100, pruned });
        b->Args({ long(K::Labouchere), long(A::Player), 20, pruned });
    }
}
} // namespace

BENCHMARK(exactSession)
    ->Name("ExactSession")
    ->Apply(everySystem)
    ->ArgNames({ "system", "area", "coups", "pruned" })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Sessions of 1,000 coups over real shoes on one thread, with the system
// attached (range(0)); coups per second of one core.
static void SampledCoups(benchmark::State& state)
{
    const System system(System::Kind(state.range(0)), System::Area::Banker, kUnit, 1'000'000);
    const SessionRules rules { .bankroll = 10'000 * kUnit, .coups = 1000 };
    std::int64_t coups = 0;
    std::uint64_t seed = 1;
    for (auto _ : state)
        coups += ShoeSampler::run(system, rules, seed++, 40, {}, int(state.range(1))).coups;
    state.SetLabel(System::name(System::Kind(state.range(0))));
    state.counters["coups_per_s"] = benchmark::Counter(double(coups), benchmark::Counter::kIsRate);
}
BENCHMARK(SampledCoups)
    ->Args({ long(System::Kind::Flat), 1 })
    ->Args({ long(System::Kind::Martingale), 1 })
    ->Args({ long(System::Kind::Labouchere), 1 })
    ->Args({ long(System::Kind::Martingale), 2 })
    ->ArgNames({ "system", "threads" })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

static void LongestStreakOf(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LongestStreak::atLeast(System::Area::Banker, int(state.range(0)), kOdds));
}
BENCHMARK(LongestStreakOf)->Arg(100)->Arg(1000)->Arg(10000)->ArgName("coups")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
