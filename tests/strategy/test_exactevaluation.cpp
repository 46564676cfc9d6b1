// The exact engine against every sequence of results of small sessions, and
// against figures known from the odds alone.
#include "strategy/exactevaluation.h"
#include "strategytesting.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <thread>

using namespace strategy;
using Kind = System::Kind;
using Area = System::Area;

namespace {
const CoupOdds kOdds = CoupOdds::fullShoe();

// Every sequence of the four results, each session played by Session (the
// one the sampler and the replay use) until it ends. A million leaves are
// summed: in long double, so the sums themselves keep 1e-12.
struct BruteForce {
    std::map<qint64, long double> distribution;
    long double ruin = 0, target = 0, stop = 0, wagered = 0, coups = 0;

    BruteForce(const System& system, const SessionRules& rules) { visit(Session(system, rules), 1.0); }
    void visit(const Session& s, long double chance)
    {
        if (s.over()) {
            distribution[s.net()] += chance;
            ruin += chance * (s.end() == Session::End::Ruin);
            target += chance * (s.end() == Session::End::Target);
            stop += chance * (s.end() == Session::End::StopLoss);
            wagered += chance * s.wagered();
            coups += chance * s.coupsPlayed();
            return;
        }
        const long double chances[4] = { kOdds.player, kOdds.banker, kOdds.super6, kOdds.tie };
        for (int i = 0; i < 4; ++i) {
            Session next = s;
            next.play(strategytesting::kResults[i]);
            visit(next, chance * chances[i]);
        }
    }
};

// The same sessions worked out plainly: a map of rows by state, each row a
// run of chances in long double indexed by net, every coup played through
// System and Session one result at a time and the ends cut as Session cuts
// them. Slow, and shares nothing with the engine's layout or its sweeps.
struct PlainProgramme {
    std::map<qint64, long double> distribution;
    std::vector<long double> ruinedBy;
    long double ruin = 0, target = 0, stop = 0, wagered = 0, coups = 0;

    struct Row {
        System::State state;
        qint64 lo = 0; // net / lattice of p[0]
        std::vector<long double> p;
        void add(qint64 at, long double v)
        {
            if (p.empty())
                lo = at;
            if (at < lo) {
                p.insert(p.begin(), std::size_t(lo - at), 0.0L);
                lo = at;
            }
            if (at >= lo + qint64(p.size()))
                p.resize(std::size_t(at - lo + 1), 0.0L);
            p[std::size_t(at - lo)] += v;
        }
    };

    PlainProgramme(const System& system, const SessionRules& rules)
    {
        const qint64 g = ExactEvaluation::lattice(system);
        std::map<std::string, Row> rows;
        rows[system.start().key()] = Row { system.start(), 0, { 1.0L } };
        ruinedBy.assign(std::size_t(rules.coups) + 1, 0.0L);
        const long double chances[4] = { kOdds.player, kOdds.banker, kOdds.super6, kOdds.tie };
        for (int t = 0; t < rules.coups; ++t) {
            std::map<std::string, Row> next;
            for (auto& [key, row] : rows) {
                const System::Bet bet = system.next(row.state);
                // Where each result takes this state, and what it wins.
                Row* to[4];
                qint64 won[4];
                for (int r = 0; r < 4; ++r) {
                    System::State after = row.state;
                    won[r] = Session::netOf(bet, strategytesting::kResults[r]);
                    system.after(after, bet, strategytesting::kResults[r], won[r]);
                    to[r] = &next.try_emplace(after.key(), Row { after, 0, {} }).first->second;
                }
                for (std::size_t i = 0; i < row.p.size(); ++i) {
                    const qint64 net = (row.lo + qint64(i)) * g;
                    const long double p = row.p[i];
                    if (p == 0)
                        continue;
                    if (bet.area != System::Area::None && rules.bankroll + net < bet.amount) {
                        distribution[net] += p;
                        ruin += p;
                        continue;
                    }
                    coups += p;
                    wagered += p * bet.amount;
                    for (int r = 0; r < 4; ++r)
                        to[r]->add((net + won[r]) / g, p * chances[r]);
                }
            }
            ruinedBy[std::size_t(t)] = ruin;
            for (auto& [key, row] : next)
                for (std::size_t i = 0; i < row.p.size(); ++i) {
                    const qint64 net = (row.lo + qint64(i)) * g;
                    long double& p = row.p[i];
                    const auto end = Session::endAfterCoup(rules, net, t + 1);
                    if (p == 0 || end == Session::End::Playing)
                        continue;
                    distribution[net] += p;
                    target += p * (end == Session::End::Target);
                    stop += p * (end == Session::End::StopLoss);
                    p = 0;
                }
            rows = std::move(next);
        }
        ruinedBy.back() = ruin;
    }
};

// The engine that leaves nothing out: these tests hold it to the last
// chance a double can hold.
constexpr ExactOptions kUnpruned { 0 };

ExactResult exact(const System& system, const SessionRules& rules)
{
    const auto r = ExactEvaluation::run(system, rules, kOdds, nullptr, nullptr, kUnpruned);
    EXPECT_TRUE(r) << r.error().toStdString();
    return r.value_or(ExactResult {});
}
} // namespace

TEST(ExactEvaluation, EqualsEveryOutcomeSequenceForEverySystem)
{
    constexpr qint64 u = 1000;
    struct Rules {
        const char* what;
        qint64 unit, maxUnits;
        SessionRules rules;
    };
    const Rules sessions[] = {
        // Ruin, the target, the stop-loss and the table maximum all within reach.
        { "tight", u, 6, { .bankroll = 9 * u, .coups = 8, .target = 3 * u, .stopLoss = 7 * u } },
        { "open", u, 1000, { .bankroll = 1000 * u, .coups = 10 } },
        // An odd unit: a Banker win on six pays a truncated half.
        { "odd unit", 3, 5, { .bankroll = 20, .coups = 7, .target = 7 } },
    };
    for (Kind kind : System::kinds()) {
        const bool picksSide = kind == Kind::Follow || kind == Kind::Oppose;
        const std::vector<Area> areas = picksSide ? std::vector { Area::None, Area::Banker }
                                                  : std::vector { Area::Player, Area::Banker, Area::Tie };
        for (Area area : areas)
            for (const Rules& r : sessions) {
                const System system(kind, area, r.unit, r.maxUnits * r.unit);
                if (!system.problem().isEmpty())
                    continue;
                SCOPED_TRACE(std::string(System::name(kind)) + " on " + System::areaName(area) + ", " + r.what);
                const BruteForce brute(system, r.rules);
                const ExactResult dp = exact(system, r.rules);
                ASSERT_EQ(dp.distribution.size(), brute.distribution.size());
                auto it = brute.distribution.begin();
                for (const auto& [net, chance] : dp.distribution) {
                    EXPECT_EQ(net, it->first);
                    EXPECT_NEAR(chance, double(it->second), 1e-12) << net;
                    ++it;
                }
                EXPECT_NEAR(dp.figures.pRuin, double(brute.ruin), 1e-12);
                EXPECT_NEAR(dp.figures.pTarget, double(brute.target), 1e-12);
                EXPECT_NEAR(dp.figures.pStopLoss, double(brute.stop), 1e-12);
                EXPECT_NEAR(dp.figures.expectedCoups, double(brute.coups), 1e-12);
                // Relative: a wager is up to a thousand units.
                EXPECT_NEAR(dp.figures.expectedWagered / double(brute.wagered), 1.0, 1e-12);
                EXPECT_NEAR(dp.ruinedBy.back(), double(brute.ruin), 1e-12);
            }
    }
}

TEST(ExactEvaluation, FlatBettingLosesTheHouseEdgePerUnitWagered)
{
    // Banker pays half on six: 1.4581 %, far from the 1.06 % of a commission table.
    struct Case {
        Area area;
        double edge;
    };
    for (const Case c :
        { Case { Area::Banker, 0.014581 }, Case { Area::Player, 0.012351 }, Case { Area::Tie, 0.143596 } }) {
        const System flat(Kind::Flat, c.area, 1000, 1'000'000);
        const ExactResult r = exact(flat, { .bankroll = 1'000'000, .coups = 200 });
        EXPECT_NEAR(r.figures.lossPerUnitWagered, c.edge, 5e-7) << System::areaName(c.area);
        EXPECT_NEAR(r.figures.lossPerUnitWagered, kOdds.houseEdge(c.area), 1e-12);
        EXPECT_NEAR(r.figures.expectedWagered, 200'000, 1e-6);
        EXPECT_EQ(r.figures.pRuin, 0);
    }
}

TEST(ExactEvaluation, NoSystemBeatsTheEdge)
{
    // Bets are fixed before each coup, so whatever the system the loss per
    // unit wagered is the house edge of what it staked — with ruin, targets,
    // stop-losses and restarts at the maximum all in play.
    for (Kind kind : System::kinds())
        for (Area area : { Area::Player, Area::Banker, Area::Tie }) {
            const System system(kind, kind == Kind::Follow || kind == Kind::Oppose ? Area::None : area, 1000, 64'000);
            if (!system.problem().isEmpty())
                continue;
            const SessionRules rules { .bankroll = 300'000, .coups = 40, .target = 40'000, .stopLoss = 150'000 };
            const ExactResult r = exact(system, rules);
            SCOPED_TRACE(std::string(System::name(kind)) + " on " + System::areaName(area));
            EXPECT_GT(r.figures.expectedWagered, 0);
            EXPECT_NEAR(r.figures.lossPerUnitWagered, r.figures.houseEdge, 1e-10);
            double total = 0;
            for (const auto& d : r.distribution)
                total += d.second;
            EXPECT_NEAR(total, 1.0, 1e-12);
        }
}

TEST(ExactEvaluation, MartingaleSevenLossesInARowBeforeAWin)
{
    // 1 + 2 + … + 64 = 127 units: seven losses before the first win lose
    // them all, a win ends the session at the target. Ties push, so within n
    // coups that is b^7 times the ways of spreading j ≤ n - 7 ties before the
    // seventh loss: the sum over j of C(6 + j, j) t^j b^7. Ruin is declared
    // only before a bet, so the seventh loss on the last coup is no ruin.
    const System martingale(Kind::Martingale, Area::Player, 1000, 1'000'000);
    const double b = kOdds.banker + kOdds.super6, t = kOdds.tie;
    auto sevenLosses = [&](int n) {
        double sum = 0, ways = 1; // C(6 + j, j)
        for (int j = 0; j <= n - 7; ++j) {
            sum += ways * std::pow(t, j) * std::pow(b, 7);
            ways = ways * (7 + j) / (j + 1);
        }
        return sum;
    };
    for (int n : { 7, 8, 20, 200 }) {
        const ExactResult r = exact(martingale, { .bankroll = 127'000, .coups = n, .target = 1000 });
        EXPECT_NEAR(r.distribution.front().second, sevenLosses(n), 1e-14) << n;
        EXPECT_EQ(r.distribution.front().first, -127'000);
        EXPECT_NEAR(r.figures.pRuin, sevenLosses(n - 1), 1e-14) << n;
    }
    // Over a long session the decisions alone count: (b / (b + p))^7.
    const ExactResult r = exact(martingale, { .bankroll = 127'000, .coups = 2000, .target = 1000 });
    EXPECT_NEAR(r.figures.pRuin, std::pow(b / (b + kOdds.player), 7), 1e-12);
    EXPECT_NEAR(r.figures.pRuin + r.figures.pTarget, 1.0, 1e-12);
}

TEST(ExactEvaluation, RefusesASessionBeyondItsBoundsWithTheReason)
{
    // A unit of 1 on Tie doubling to 2^30: every win spreads the bankrolls
    // by eight times a stake, past the cells the engine may hold.
    const System tie(Kind::Martingale, Area::Tie, 1, 2'000'000'000);
    const auto r = ExactEvaluation::run(tie, { .bankroll = 1'000'000'000'000, .coups = 200 }, kOdds);
    EXPECT_FALSE(r);
    const QString error = r.error();
    EXPECT_TRUE(error.contains(QStringLiteral("bankroll cells"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("--shoes"))) << error.toStdString();
}

TEST(ExactEvaluation, ACancelStopsItWithinASweepAndMarksTheResult)
{
    // D'Alembert on Banker over 1,000 coups: seconds of work, so a cancel
    // that comes while it runs comes long before its end.
    const System dalembert(Kind::Dalembert, Area::Banker, 1000, 1'000'000);
    const SessionRules rules { .bankroll = 10'000'000, .coups = 1000 };
    struct Case {
        const char* what;
        std::int64_t cancelAfter; // coups done when the cancel is set; 0: before it starts
    };
    for (const Case c : { Case { "before it starts", 0 }, Case { "while it runs", 12 } }) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> cancel { c.cancelAfter == 0 };
        std::atomic<std::int64_t> progress { 0 }, doneWhenSet { 0 };
        std::thread canceller;
        if (c.cancelAfter > 0)
            canceller = std::thread([&] {
                while (progress.load() < c.cancelAfter)
                    std::this_thread::yield();
                cancel = true;
                doneWhenSet = progress.load();
            });
        const auto r = ExactEvaluation::run(dalembert, rules, kOdds, &progress, &cancel);
        if (canceller.joinable())
            canceller.join();
        ASSERT_TRUE(r) << r.error().toStdString();
        EXPECT_TRUE(r->cancelled);
        // It reads the flag before every sweep: at most one sweep more.
        EXPECT_LE(r->coupsDone, doneWhenSet.load() + ExactEvaluation::kCoupsPerSweep);
        if (c.cancelAfter == 0) {
            EXPECT_EQ(r->coupsDone, 0);
        }
        EXPECT_EQ(r->coupsDone, progress.load());
        EXPECT_LT(r->coupsDone, rules.coups);
        // Nothing of the unfinished session passes for its figures.
        EXPECT_TRUE(r->distribution.empty());
        EXPECT_TRUE(r->ruinedBy.empty());
        EXPECT_EQ(r->figures.expectedWagered, 0);
        EXPECT_EQ(r->figures.pRuin, 0);
    }
    // Never set, it changes nothing.
    const System martingale(Kind::Martingale, Area::Banker, 1000, 64'000);
    const SessionRules small { .bankroll = 300'000, .coups = 40, .target = 40'000 };
    std::atomic<bool> never { false };
    const auto plain = ExactEvaluation::run(martingale, small, kOdds);
    const auto watched = ExactEvaluation::run(martingale, small, kOdds, nullptr, &never);
    ASSERT_TRUE(plain && watched);
    EXPECT_FALSE(watched->cancelled);
    EXPECT_EQ(watched->coupsDone, small.coups);
    EXPECT_EQ(watched->distribution, plain->distribution);
    EXPECT_EQ(watched->figures.pRuin, plain->figures.pRuin);
}

TEST(ExactEvaluation, EqualsAPlainProgrammeOverLongSessionsOfWideRows)
{
    // Rows thousands of bankrolls wide over hundreds of coups: the engine
    // works several coups a sweep there, keeping the coups within a sweep in
    // rings, and cuts the target, the stop-loss and ruin inside the sweep.
    struct Case {
        const char* what;
        Kind kind;
        Area area;
        qint64 unit, maxUnits;
        SessionRules rules;
    };
    constexpr qint64 u = 1000;
    const Case cases[] = {
        { "flat, narrow rows over many sweeps", Kind::Flat, Area::Player, u, 1000,
            { .bankroll = 40 * u, .coups = 1500, .target = 40 * u } },
        { "martingale on Banker, in half units", Kind::Martingale, Area::Banker, u, 64,
            { .bankroll = 700 * u, .coups = 400, .target = 100 * u, .stopLoss = 600 * u } },
        { "d'Alembert on Tie, paid eight to one", Kind::Dalembert, Area::Tie, u, 16,
            { .bankroll = 300 * u, .coups = 150, .target = 2000 * u } },
        { "paroli on Banker, an odd unit", Kind::Paroli, Area::Banker, 3, 4,
            { .bankroll = 1500, .coups = 1000, .target = 450, .stopLoss = 900 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const System system(c.kind, c.area, c.unit, c.maxUnits * c.unit);
        const PlainProgramme plain(system, c.rules);
        const ExactResult dp = exact(system, c.rules);
        // Chances far below a double's range are zeros in the engine; any
        // chance it has, the plain programme has.
        const std::map<qint64, double> ends(dp.distribution.begin(), dp.distribution.end());
        std::size_t visible = 0;
        for (const auto& [net, chance] : plain.distribution) {
            const auto at = ends.find(net);
            EXPECT_NEAR(at == ends.end() ? 0.0 : at->second, double(chance), 1e-12) << net;
            visible += chance > 1e-300L;
        }
        for (const auto& [net, chance] : ends)
            EXPECT_TRUE(plain.distribution.count(net)) << net;
        EXPECT_GE(ends.size(), visible);
        ASSERT_EQ(dp.ruinedBy.size(), plain.ruinedBy.size());
        for (std::size_t t = 0; t < dp.ruinedBy.size(); ++t)
            EXPECT_NEAR(dp.ruinedBy[t], double(plain.ruinedBy[t]), 1e-12) << t;
        EXPECT_NEAR(dp.figures.pRuin, double(plain.ruin), 1e-12);
        EXPECT_NEAR(dp.figures.pTarget, double(plain.target), 1e-12);
        EXPECT_NEAR(dp.figures.pStopLoss, double(plain.stop), 1e-12);
        EXPECT_NEAR(dp.figures.expectedCoups / double(plain.coups), 1.0, 1e-12);
        EXPECT_NEAR(dp.figures.expectedWagered / double(plain.wagered), 1.0, 1e-12);
        // The cuts are at work in every case.
        EXPECT_GT(dp.figures.pRuin + dp.figures.pTarget + dp.figures.pStopLoss, 1e-3);
    }
}

namespace {
// The bounded engine's figure against the unpruned one's: within the bound,
// and within what rounding moves two sums of the same chances in a different
// order (a few units in the last digits of a double).
void expectWithinBound(const ExactResult& pruned, const ExactResult& exact)
{
    const Figures &f = pruned.figures, &e = exact.figures, &b = pruned.bound;
    auto near = [&](const char* what, double Figures::*m) {
        EXPECT_LE(std::abs(f.*m - e.*m), b.*m + 1e-13 * std::abs(e.*m))
            << what << ": " << f.*m << " against " << e.*m << ", bound " << b.*m;
    };
    near("expected net", &Figures::expectedNet);
    near("sd of net", &Figures::sdNet);
    near("chance of ruin", &Figures::pRuin);
    near("chance of the target", &Figures::pTarget);
    near("chance of the stop-loss", &Figures::pStopLoss);
    near("expected wagered", &Figures::expectedWagered);
    near("loss per unit wagered", &Figures::lossPerUnitWagered);
    near("house edge", &Figures::houseEdge);
    near("expected coups", &Figures::expectedCoups);
    for (std::size_t k = 0; k < f.percentiles.size(); ++k)
        EXPECT_LE(std::abs(f.percentiles[k] - e.percentiles[k]), b.percentiles[k]) << Figures::kPercentiles[k] << " %";
}
} // namespace

TEST(BoundedEvaluation, AgreesWithTheUnprunedEngineWithinItsBoundsBelowTheTarget)
{
    // Every system on every area, over short sessions with every end in
    // play and over the lab's full-size ones that the unpruned engine takes.
    struct Rules {
        const char* what;
        qint64 maxUnits;
        SessionRules rules;
    };
    constexpr qint64 u = 1000;
    std::vector<Rules> sessions {
        { "short", 64, { .bankroll = 300 * u, .coups = 40, .target = 40 * u, .stopLoss = 150 * u } },
        { "full size", 1000, { .bankroll = 10'000 * u, .coups = 1000 } },
    };
    for (const Rules& r : sessions)
        for (Kind kind : System::kinds())
            for (Area area : { Area::Player, Area::Banker, Area::Tie }) {
                const bool picksSide = kind == Kind::Follow || kind == Kind::Oppose;
                if (picksSide && area == Area::Tie)
                    continue;
                const System system(kind, area, u, r.maxUnits * u);
                SCOPED_TRACE(std::string(System::name(kind)) + " on " + System::areaName(area) + ", " + r.what);
                const bool full = r.rules.coups == 1000;
                // At full size the unpruned engine refuses Labouchère, Oscar's
                // grind, and D'Alembert and Fibonacci on Tie.
                if (full
                    && (kind == Kind::Labouchere || kind == Kind::Oscar
                        || (area == Area::Tie && (kind == Kind::Dalembert || kind == Kind::Fibonacci))))
                    continue;
#if defined(__SANITIZE_ADDRESS__)
                // Seconds each under the sanitizers: the short sessions run the same code.
                if (full)
                    continue;
#endif
                const auto exact = ExactEvaluation::run(system, r.rules, kOdds, nullptr, nullptr, kUnpruned);
                ASSERT_TRUE(exact) << exact.error().toStdString();
                const auto pruned = ExactEvaluation::run(system, r.rules, kOdds);
                ASSERT_TRUE(pruned) << pruned.error().toStdString();
                expectWithinBound(*pruned, *exact);
                // The default bound: at most 1e-12 of the unit for amounts, of 1 for chances.
                const Figures& b = pruned->bound;
                for (double amount : { b.expectedNet, b.sdNet, b.expectedWagered })
                    EXPECT_LE(amount, 1e-12 * double(u));
                for (double chance :
                    { b.pRuin, b.pTarget, b.pStopLoss, b.lossPerUnitWagered, b.houseEdge, b.expectedCoups })
                    EXPECT_LE(chance, 1e-12);
                for (qint64 p : b.percentiles)
                    EXPECT_EQ(p, 0);
                EXPECT_LE(pruned->peakCells, exact->peakCells);
            }
}

TEST(BoundedEvaluation, TheBoundHoldsWhenMuchIsLeftOut)
{
    // A pruning a hundred million million million times the default leaves
    // out some 10⁻⁴ to 10⁻³ of the chance: the figures move by far more
    // than rounding, and each must stay within its bound.
    struct Case {
        const char* what;
        Kind kind;
        Area area;
        qint64 unit, maxUnits;
        SessionRules rules;
    };
    constexpr qint64 u = 1000;
    const Case cases[] = {
        { "martingale on Banker", Kind::Martingale, Area::Banker, u, 1000, { .bankroll = 10'000 * u, .coups = 200 } },
        { "d'Alembert on Tie, target and stop-loss", Kind::Dalembert, Area::Tie, u, 1000,
            { .bankroll = 10'000 * u, .coups = 200, .target = 3000 * u, .stopLoss = 8000 * u } },
        { "fibonacci on Tie", Kind::Fibonacci, Area::Tie, u, 1000, { .bankroll = 10'000 * u, .coups = 200 } },
        { "follow, an odd unit", Kind::Follow, Area::None, 3, 4, { .bankroll = 300, .coups = 300, .target = 60 } },
        { "oscar on Player, ruin in reach", Kind::Oscar, Area::Player, u, 64, { .bankroll = 40 * u, .coups = 60 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const System system(c.kind, c.area, c.unit, c.maxUnits * c.unit);
        const auto exact = ExactEvaluation::run(system, c.rules, kOdds, nullptr, nullptr, kUnpruned);
        const auto pruned = ExactEvaluation::run(system, c.rules, kOdds, nullptr, nullptr, { 1e-6 });
        ASSERT_TRUE(exact && pruned) << exact.error().toStdString() << pruned.error().toStdString();
        EXPECT_GT(pruned->leftOut, 1e-5);
        EXPECT_NE(pruned->figures.expectedNet, exact->figures.expectedNet);
        expectWithinBound(*pruned, *exact);
        // What is left out is no end of a session.
        double kept = 0;
        for (const auto& d : pruned->distribution)
            kept += d.second;
        EXPECT_NEAR(kept + pruned->leftOut, 1.0, 1e-12);
    }
}

TEST(BoundedEvaluation, LimitsCountWhatASessionHolds)
{
    // An odd unit on Banker puts the bankrolls on a lattice of one: the ends
    // of a session lie millions of cells apart, but few of them are reached.
    const System oscar(Kind::Oscar, Area::Banker, 1001, 1'000'000);
    const auto r = ExactEvaluation::run(oscar, { .bankroll = 10'010'000, .coups = 30 }, kOdds);
    ASSERT_TRUE(r) << r.error().toStdString();
    EXPECT_LT(r->peakCells, ExactEvaluation::kMaxCells / 4);
    // Its six pays a half rounded down: a little more than the edge is lost.
    EXPECT_GT(r->figures.lossPerUnitWagered, r->figures.houseEdge);
    EXPECT_LT(r->figures.lossPerUnitWagered, r->figures.houseEdge + 0.5 * kOdds.super6 / 1001);
    double total = 0;
    for (const auto& d : r->distribution)
        total += d.second;
    EXPECT_NEAR(total + r->leftOut, 1.0, 1e-12);

    // Sessions whose states multiply coup by coup are refused from their
    // first coups on, with the reason, before the work.
    for (Kind kind : { Kind::Labouchere, Kind::Oscar })
        for (Area area : { Area::Player, Area::Banker, Area::Tie }) {
            SCOPED_TRACE(std::string(System::name(kind)) + " on " + System::areaName(area));
            const System system(kind, area, 1000, 1'000'000);
            std::atomic<std::int64_t> progress { 0 };
            const auto refused
                = ExactEvaluation::run(system, { .bankroll = 10'000'000, .coups = 1000 }, kOdds, &progress);
            EXPECT_FALSE(refused);
            const QString error = refused.error();
            EXPECT_TRUE(error.contains(QStringLiteral("would need more than 262144 system states")))
                << error.toStdString();
            EXPECT_LT(progress.load(), 60);
        }

    // Sessions whose rows widen coup after coup. D'Alembert on Tie at the
    // lab's limits: its bets climb a unit a loss and its eight-to-one wins
    // spread the bankrolls wider with them, so the cells of a coup keep
    // growing; it is refused from the growth of its first 72 coups, not
    // once the cells it holds pass the bound (some 280 coups in). The
    // others must not be refused by that forecast: their first hundred
    // coups grow as fast, but their bets stop climbing (at a maximum of
    // 100 units, or Fibonacci's 987) and their rows then hardly widen.
    struct Widening {
        const char* what;
        Kind kind;
        qint64 maxUnits;
        bool answered;
    };
    const Widening widening[] = {
        { "d'Alembert on Tie", Kind::Dalembert, 1000, false },
#if !defined(__SANITIZE_ADDRESS__)
        // Seconds each, many more under the sanitizers.
        { "d'Alembert on Tie, at most 100 units", Kind::Dalembert, 100, true },
        { "fibonacci on Tie", Kind::Fibonacci, 1000, true },
#endif
    };
    for (const Widening& c : widening) {
        SCOPED_TRACE(c.what);
        const System system(c.kind, Area::Tie, 1000, c.maxUnits * 1000);
        std::atomic<std::int64_t> progress { 0 };
        const auto r = ExactEvaluation::run(system, { .bankroll = 10'000'000, .coups = 1000 }, kOdds, &progress);
        if (!c.answered) {
            ASSERT_FALSE(r);
            EXPECT_TRUE(r.error().contains(QStringLiteral("would need more than 4294967296 cell updates")))
                << r.error().toStdString();
            EXPECT_TRUE(r.error().contains(QStringLiteral("growing as the coups to the power")))
                << r.error().toStdString();
            EXPECT_LT(progress.load(), 100);
            continue;
        }
        ASSERT_TRUE(r) << r.error().toStdString();
        EXPECT_EQ(r->coupsDone, 1000);
        const Figures& b = r->bound;
        for (double amount : { b.expectedNet, b.sdNet, b.expectedWagered })
            EXPECT_LE(amount, 1e-12 * 1000);
        for (double chance : { b.pRuin, b.expectedCoups })
            EXPECT_LE(chance, 1e-12);
    }
}
