// Speed of the game logic and of the odds tool.
#include "cards/shoe.h"
#include "simcore.h"

#include <benchmark/benchmark.h>

static void Odds(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(sim::exactOdds());
}
BENCHMARK(Odds)->Unit(benchmark::kMillisecond);

// Whole shoes: build with three passes, burn, trim and deal out.
static void SimulateCoups(benchmark::State& state)
{
    std::int64_t coups = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        const sim::Counts c = sim::simulate(100, seed++);
        coups += c.coups;
    }
    state.counters["coups_per_s"] = benchmark::Counter(double(coups), benchmark::Counter::kIsRate);
}
BENCHMARK(SimulateCoups)->Unit(benchmark::kMillisecond);

static void BuildShoe(benchmark::State& state)
{
    cards::Rng rng(5);
    for (auto _ : state)
        benchmark::DoNotOptimize(cards::buildShoe(rng));
}
BENCHMARK(BuildShoe)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
