// Speed of the strategy lab: the exact engine on the sessions the issue names
// (1,000 coups, a bankroll of 10,000 units), sessions over real shoes with a
// system attached, and the longest-streak distribution.
#include "strategy/exactevaluation.h"
#include "strategy/longeststreak.h"
#include "strategy/shoesampler.h"

#include <benchmark/benchmark.h>

using namespace strategy;

namespace {
constexpr qint64 kUnit = 1000;
const CoupOdds kOdds = CoupOdds::fullShoe();

// range(0): the system, range(1): the area, range(2): coups.
void exactSession(benchmark::State& state)
{
    const auto kind = System::Kind(state.range(0));
    const auto area = System::Area(state.range(1));
    const bool picksSide = kind == System::Kind::Follow || kind == System::Kind::Oppose;
    const System system(kind, picksSide ? System::Area::None : area, kUnit, 1'000'000);
    const SessionRules rules { .bankroll = 10'000 * kUnit, .coups = int(state.range(2)) };
    ExactResult last;
    for (auto _ : state) {
        QString error;
        const auto r = ExactEvaluation::run(system, rules, kOdds, error);
        if (!r) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        last = *r;
    }
    state.SetLabel(std::string(System::name(kind)) + (picksSide ? "" : std::string(" on ") + System::areaName(area)));
    state.counters["states"] = double(last.states);
    state.counters["peak_cells"] = double(last.peakCells);
}

void everySystem(benchmark::internal::Benchmark* b)
{
    using K = System::Kind;
    for (K k : { K::Flat, K::Martingale, K::Paroli, K::Fibonacci, K::Dalembert, K::OneThreeTwoSix })
        for (System::Area a : { System::Area::Player, System::Area::Banker })
            b->Args({ long(k), long(a), 1000 });
    // Follow picks its side from the results.
    b->Args({ long(K::Follow), long(System::Area::None), 1000 });
    // The two systems whose state holds more than a bet size: the sessions
    // each evaluates within about a second.
    b->Args({ long(K::Oscar), long(System::Area::Player), 100 });
    b->Args({ long(K::Labouchere), long(System::Area::Player), 20 });
}
} // namespace

BENCHMARK(exactSession)->Name("ExactSession")->Apply(everySystem)->Unit(benchmark::kMillisecond)->Iterations(3);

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
