// Speed of the game logic and of the odds tool.
#include "analysis/historyfile.h"
#include "analysis/odds.h"
#include "analysis/sessionsummary.h"
#include "cards/shoe.h"
#include "simcore.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

static void Odds(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(sim::exactOdds());
}
BENCHMARK(Odds)->Unit(benchmark::kMillisecond);

// The odds of the cards left late in a shoe: the last `range(0)` cards of a
// shuffled shoe.
static void OddsDepleted(benchmark::State& state)
{
    cards::Rng rng(9);
    const std::vector<int> shoe = cards::buildShoe(rng);
    const std::vector<int> left(shoe.end() - state.range(0), shoe.end());
    const analysis::Composition cards = *analysis::Composition::fromCodes(left);
    for (auto _ : state)
        benchmark::DoNotOptimize(analysis::exactOdds(cards));
}
BENCHMARK(OddsDepleted)->Arg(208)->Arg(60)->Arg(12)->ArgName("cards")->Unit(benchmark::kMillisecond);

// Whole shoes: build with three passes, burn, trim and deal out, on
// `range(0)` threads. Wall-clock time: the point is the work shared out.
static void SimulateCoups(benchmark::State& state)
{
    std::int64_t coups = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        const sim::Counts c = sim::simulate(400, seed++, int(state.range(0)));
        coups += c.coups;
    }
    state.counters["coups_per_s"] = benchmark::Counter(double(coups), benchmark::Counter::kIsRate);
}
BENCHMARK(SimulateCoups)->Arg(1)->Arg(2)->ArgName("threads")->UseRealTime()->Unit(benchmark::kMillisecond);

// The gain from a second thread, measured in pairs: this machine's speed
// swings from one minute to the next, so each iteration times one thread and
// two threads back to back (in turn which goes first) on the same shoes, and
// the median of the pairs' ratios is reported.
static void SimulateSpeedup(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> ratios;
    std::array<double, 2> seconds {};
    std::array<std::int64_t, 2> coups {};
    std::uint64_t seed = 1;
    for (auto _ : state) {
        std::array<double, 2> leg {};
        for (int i = 0; i < 2; ++i) {
            const int t = (i + int(seed)) % 2; // 0: one thread, 1: two
            const auto start = Clock::now();
            coups[std::size_t(t)] += sim::simulate(1000, seed, t + 1).coups;
            leg[std::size_t(t)] = std::chrono::duration<double>(Clock::now() - start).count();
            seconds[std::size_t(t)] += leg[std::size_t(t)];
        }
        ratios.push_back(leg[0] / leg[1]);
        ++seed;
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["speedup"] = ratios[ratios.size() / 2];
    state.counters["coups_per_s_1"] = double(coups[0]) / seconds[0];
    state.counters["coups_per_s_2"] = double(coups[1]) / seconds[1];
}
BENCHMARK(SimulateSpeedup)->UseRealTime()->MinTime(3)->Unit(benchmark::kMillisecond);

static void BuildShoe(benchmark::State& state)
{
    cards::Rng rng(5);
    for (auto _ : state)
        benchmark::DoNotOptimize(cards::buildShoe(rng));
}
BENCHMARK(BuildShoe)->Unit(benchmark::kMicrosecond);

static analysis::HistoryRecord sampleRecord()
{
    return { .time = QDateTime::currentDateTime(),
        .result = 'B',
        .playerTotal = 4,
        .bankerTotal = 7,
        .cards = { 12, 13, 19, 23, 24, 0 },
        .stakes = { .banker = 1000 },
        .net = 1000,
        .bankroll = 1234567 };
}

// What the session chart costs at the largest history it reads: a file of
// more than the read limit, read and summarised.
static void HistoryRead(benchmark::State& state)
{
    QTemporaryDir dir;
    const analysis::HistoryFile file(dir.filePath(analysis::HistoryFile::kFileName));
    analysis::HistoryRecord r = sampleRecord();
    file.append(r);
    QByteArray lines;
    while (lines.size() < analysis::HistoryFile::kReadLimit + (1 << 20)) {
        r.coup = r.coup % 80 + 1;
        r.shoe += r.coup == 1;
        lines += r.toLine() + "\r\n";
    }
    QFile f(dir.filePath(analysis::HistoryFile::kFileName));
    f.open(QIODevice::Append);
    f.write(lines);
    f.close();
    std::size_t coups = 0;
    for (auto _ : state) {
        const auto contents = file.read();
        const auto summary = analysis::SessionSummary::of(contents.records);
        coups = summary.bankroll.size();
        benchmark::DoNotOptimize(summary);
    }
    state.counters["coups"] = double(coups);
}
BENCHMARK(HistoryRead)->Unit(benchmark::kMillisecond);

static void HistoryAppend(benchmark::State& state)
{
    QTemporaryDir dir;
    const analysis::HistoryFile file(dir.filePath(analysis::HistoryFile::kFileName));
    const analysis::HistoryRecord r = sampleRecord();
    for (auto _ : state)
        file.append(r);
}
BENCHMARK(HistoryAppend)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
