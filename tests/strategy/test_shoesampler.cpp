// Sessions over real shoes: near the exact figures, and the same sessions
// however they are split between threads and shards.
#include "strategy/exactevaluation.h"
#include "strategy/sampledrun.h"
#include "strategy/shoesampler.h"

#include <gtest/gtest.h>

using namespace strategy;
using Kind = System::Kind;
using Area = System::Area;

// Plays each case twice, once computed exactly from the full-shoe odds and once sampled over 6000
// sessions with seed 11, and measures the gap between the two in the sample's own standard errors.
TEST(ShoeSampler, WithinFiveStandardErrorsOfTheExactFigures)
{
    // Card removal moves these figures far less than the sample's error.
    struct Case {
        Kind kind;
        Area area;
        SessionRules rules;
    };
    // The Martingale bankroll of 31'000 is 1 + 2 + 4 + 8 + 16 units of 1000, so five straight
    // losses from the start leave nothing for the sixth bet.
    const Case cases[] = {
        { Kind::Flat, Area::Banker, { .bankroll = 100'000, .coups = 100 } },
        { Kind::Martingale, Area::Player, { .bankroll = 31'000, .coups = 100, .target = 10'000 } },
        { Kind::Oscar, Area::Banker, { .bankroll = 20'000, .coups = 100, .stopLoss = 15'000 } },
        { Kind::Labouchere, Area::Player, { .bankroll = 60'000, .coups = 40 } },
        { Kind::Oppose, Area::None, { .bankroll = 10'000, .coups = 100, .target = 5'000 } },
    };
    const CoupOdds odds = CoupOdds::fullShoe();
    for (const Case& c : cases) {
        const System system(c.kind, c.area, 1000, 64'000);
        SCOPED_TRACE(System::name(c.kind));
        const auto exact = ExactEvaluation::run(system, c.rules, odds);
        ASSERT_TRUE(exact) << exact.error().toStdString();
        const SampleTally tally = ShoeSampler::run(system, c.rules, 11, 6000);
        const Figures s = tally.figures(odds), se = tally.standardErrors(odds), &e = exact->figures;
        for (auto m : { &Figures::expectedNet, &Figures::sdNet, &Figures::pRuin, &Figures::pTarget, &Figures::pStopLoss,
                 &Figures::expectedWagered, &Figures::lossPerUnitWagered }) {
            // A figure that comes out the same in every session, such as pTarget where no target
            // is set, has no spread. The strict comparison below would then be against 0 and fail
            // even on equal values, so a fixed tolerance takes over.
            if (se.*m == 0)
                EXPECT_NEAR(s.*m, e.*m, 1e-9);
            else
                EXPECT_LT(std::abs(s.*m - e.*m), 5 * se.*m) << s.*m << " against " << e.*m;
        }
        EXPECT_EQ(tally.sessions, 6000);
        // At least one shoe for each session.
        EXPECT_GT(tally.shoes, 6000 - 1);
    }
}

TEST(ShoeSampler, ShardsAndThreadsPlayTheSameSessions)
{
    const System system(Kind::Fibonacci, Area::Banker, 1000, 100'000);
    const SessionRules rules { .bankroll = 50'000, .coups = 150, .target = 20'000 };
    // Not a whole number of the blocks threads take in turn.
    const SampleTally whole = ShoeSampler::run(system, rules, 5, 203, {}, 1);
    EXPECT_EQ(ShoeSampler::run(system, rules, 5, 203, {}, 3), whole);
    // With 300 shards for 203 sessions some shards have nothing to play, and merging their tallies
    // must change nothing.
    for (int n : { 2, 7, 300 }) {
        SampleTally merged;
        for (int k = 1; k <= n; ++k)
            merged.merge(ShoeSampler::run(system, rules, 5, 203, Shard { k, n }, 2));
        EXPECT_EQ(merged, whole) << n << " shards";
    }
    // Another seed has to give another tally; otherwise the equalities above would also hold for a
    // sampler that ignores its seed.
    EXPECT_NE(ShoeSampler::run(system, rules, 6, 203), whole);

    // Through the files: the shards' JSON merges to the whole run's, byte for byte.
    auto file = [&](const Shard& shard) {
        SampledRun run;
        run.plan = { .kind = Kind::Fibonacci,
            .area = Area::Banker,
            .unit = 1000,
            .minBet = 1000,
            .maxBet = 100'000,
            .rules = rules };
        run.seed = 5;
        run.sessions = 203;
        run.shard = shard;
        // A fixed figure, the same in every shard and in the whole run, so the texts can differ
        // only through the shard and its tally.
        run.exact = Figures { .expectedNet = -1.5 };
        run.tally = ShoeSampler::run(system, rules, 5, 203, shard);
        return run.toJson().toUtf8();
    };
    std::vector<SampledRun> shards;
    // Out of order on purpose: the merged text must not depend on the order in which the shards
    // arrive. The labels passed to the merge follow this same order.
    for (int k : { 3, 1, 2 }) {
        const auto run = SampledRun::fromJson(file(Shard { k, 3 }));
        ASSERT_TRUE(run) << run.error().toStdString();
        shards.push_back(*run);
    }
    const auto merged = SampledRun::merge(shards, { "3", "1", "2" });
    ASSERT_TRUE(merged) << merged.error().toStdString();
    EXPECT_EQ(merged->toJson().toUtf8(), file({}));
}

TEST(Shard, SplitsTheNumbersIntoBlocksThatCoverThemOnce)
{
    EXPECT_EQ(Shard::parse(QStringLiteral("2/5")), (Shard { 2, 5 }));
    for (const char* bad : { "0/5", "6/5", "1/0", "2", "2/", "/5", " 1/2", "1/2 ", "01/2", "1/1000001", "-1/2", "a/b" })
        EXPECT_FALSE(Shard::parse(QLatin1String(bad))) << bad;
    for (std::int64_t total : { 0, 1, 7, 1000 }) {
        // Each block must start where the one before it ended, which rules out gaps and overlaps.
        // With totals of 0 and 1 there are fewer numbers than shards, so some blocks are empty and
        // their first equals their end.
        std::int64_t next = 0;
        for (int k = 1; k <= 7; ++k) {
            const Shard s { k, 7 };
            EXPECT_EQ(s.first(total), next);
            next = s.end(total);
        }
        // The last block ends exactly at the total, so no number is left over.
        EXPECT_EQ(next, total);
    }
}
