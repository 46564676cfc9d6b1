#include "exactevaluation.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <utility>

namespace strategy {

namespace {
    // Resizing leaves new doubles unset: every row is written in full right
    // after, and setting them to zero first was a sixth of the engine's time.
    template <class T> struct Unset : std::allocator<T> {
        template <class U> struct rebind {
            using other = Unset<U>;
        };
        template <class U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
        template <class U, class... A> void construct(U* at, A&&... a)
        {
            ::new (static_cast<void*>(at)) U(std::forward<A>(a)...);
        }
    };
    using Chances = std::vector<double, Unset<double>>;

    // Chances of one system state's bankrolls, in lattice steps from the
    // starting bankroll. Dense (value i at lo + i) where the bankrolls a state
    // can have fill their span, as with Martingale's; sparse (value i at
    // at[i], increasing) where they lie far apart, as with Labouchère's,
    // whose list all but fixes the bankroll and whose dense rows would be
    // mostly zeros. Values cut off the front (ruin, the stop-loss) are only
    // skipped, not moved.
    struct Row {
        qint64 lo = 0;
        Chances p;
        std::vector<qint64> at;
        std::size_t skip = 0;

        bool sparse() const { return !at.empty(); }
        std::size_t size() const { return p.size() - skip; }
        const double* data() const { return p.data() + skip; }
        double value(std::size_t i) const { return p[skip + i]; }
        qint64 index(std::size_t i) const { return sparse() ? at[skip + i] : lo + qint64(i); }
        // The first position whose bankroll is x or more.
        std::size_t lowerBound(qint64 x) const
        {
            if (sparse())
                return std::size_t(std::lower_bound(at.begin() + qint64(skip), at.end(), x) - at.begin()) - skip;
            return std::size_t(std::clamp<qint64>(x - lo, 0, qint64(size())));
        }
        void erasePrefix(std::size_t n)
        {
            skip += n;
            if (!sparse())
                lo += qint64(n);
        }
        void truncate(std::size_t n)
        {
            p.resize(skip + n);
            if (sparse())
                at.resize(skip + n);
        }
        void clear()
        {
            p.clear();
            at.clear();
            skip = 0;
        }
        void release()
        {
            Chances().swap(p);
            std::vector<qint64>().swap(at);
            skip = 0;
        }
    };

    // In four sums: one chain of additions waits on each addition before it.
    double sum(const double* v, std::size_t n)
    {
        double a[4] = { 0, 0, 0, 0 };
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4)
            for (std::size_t k = 0; k < 4; ++k)
                a[k] += v[i + k];
        for (; i < n; ++i)
            a[0] += v[i];
        return (a[0] + a[1]) + (a[2] + a[3]);
    }

    struct Move {
        int to;
        qint64 shift;
        double chance;
    };

    struct StateInfo {
        System::State state;
        System::Bet bet;
        std::vector<Move> moves;
        bool ready = false;
    };

    // One row's share of another row in the next coup.
    struct Flow {
        int to, from;
        qint64 shift;
        double chance;
    };

    // The distribution of ends, growing to take any net.
    struct Ends {
        qint64 lo = 0;
        std::vector<double> p;
        void reach(qint64 from, qint64 to)
        {
            if (p.empty())
                lo = from;
            const qint64 newLo = std::min(lo, from), newHi = std::max(lo + qint64(p.size()), to);
            if (newLo < lo)
                p.insert(p.begin(), std::size_t(lo - newLo), 0.0);
            lo = newLo;
            p.resize(std::size_t(newHi - lo), 0.0);
        }
        // Positions [from, to) of a row; their chance.
        double add(const Row& row, std::size_t from, std::size_t to)
        {
            if (from >= to)
                return 0;
            reach(row.index(from), row.index(to - 1) + 1);
            double total = 0;
            for (std::size_t i = from; i < to; ++i) {
                p[std::size_t(row.index(i) - lo)] += row.value(i);
                total += row.value(i);
            }
            return total;
        }
    };

    // The engine's one hot loop. Built for the baseline processor only: an
    // AVX2 and FMA build gained 15 % here but rounds differently, and the
    // exact figures of shards run on different machines must agree to the
    // last digit for their merge.
    void addScaled(double* __restrict dst, const double* __restrict src, std::size_t n, double c)
    {
        for (std::size_t i = 0; i < n; ++i)
            dst[i] += c * src[i];
    }

    qint64 floorDiv(qint64 a, qint64 b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
    qint64 ceilDiv(qint64 a, qint64 b) { return -floorDiv(-a, b); }
} // namespace

qint64 ExactEvaluation::lattice(const System& system)
{
    // Every stake is whole units; a Banker win on six pays half the stake,
    // the half truncated, which for an odd unit leaves no common step but 1.
    const qint64 unit = system.unit();
    if (!system.mayBetBanker())
        return unit;
    return unit % 2 == 0 ? unit / 2 : 1;
}

std::optional<ExactResult> ExactEvaluation::run(const System& system, const SessionRules& rules, const CoupOdds& odds,
    QString& error, std::atomic<std::int64_t>* progress)
{
    const qint64 g = lattice(system);
    constexpr qint64 kNever = std::numeric_limits<qint64>::max() / 4;
    const qint64 targetAt = rules.target ? ceilDiv(*rules.target, g) : kNever;
    const qint64 stopAt = rules.stopLoss ? floorDiv(-*rules.stopLoss, g) : -kNever;

    std::vector<StateInfo> info;
    std::unordered_map<std::string, int> ids;
    auto intern = [&](const System::State& s) {
        const auto [it, added] = ids.try_emplace(s.key(), int(info.size()));
        if (added)
            info.push_back(StateInfo { s, {}, {}, false });
        return it->second;
    };
    const std::array<std::pair<betting::Result, double>, 4> results { { { betting::Result::Player, odds.player },
        { betting::Result::Banker, odds.banker }, { betting::Result::Super6, odds.super6 },
        { betting::Result::Tie, odds.tie } } };
    // The bet of a state and where each result takes it, worked out once.
    auto prepare = [&](int id) {
        if (info[std::size_t(id)].ready)
            return;
        const System::State state = info[std::size_t(id)].state;
        const System::Bet bet = system.next(state);
        std::vector<Move> moves;
        for (const auto& [result, chance] : results) {
            if (chance <= 0)
                continue;
            System::State after = state;
            const qint64 net = Session::netOf(bet, result);
            system.after(after, bet, result, net);
            const int to = intern(after);
            const auto same = std::find_if(
                moves.begin(), moves.end(), [&](const Move& m) { return m.to == to && m.shift * g == net; });
            if (same != moves.end())
                same->chance += chance;
            else
                moves.push_back({ to, net / g, chance });
        }
        StateInfo& i = info[std::size_t(id)];
        i.bet = bet;
        i.moves = std::move(moves);
        i.ready = true;
    };

    ExactResult out;
    std::array<double, 3> wagered {};
    double ruined = 0, reachedTarget = 0, stopped = 0, coupsPlayed = 0;
    Ends ends;
    out.ruinedBy.assign(std::size_t(rules.coups) + 1, 0.0);

    std::vector<Row> rows(1), next;
    rows[std::size_t(intern(system.start()))].p = { 1.0 };
    std::vector<int> live { 0 }, nextLive;
    std::vector<Flow> flows;
    std::vector<int> metIn; // the coup in which a state was last reached
    std::uint64_t work = 0;
    std::vector<std::pair<qint64, double>> scattered;

    auto tooLarge = [&](const char* what, std::size_t limit) {
        error = QStringLiteral("an exact evaluation of this session needs more than %1 %2; play fewer coups, or "
                               "sample it with --shoes")
                    .arg(limit)
                    .arg(QLatin1String(what));
        return std::nullopt;
    };

    for (int t = 0; t < rules.coups && !live.empty(); ++t) {
        // Ruin: bankrolls below the bet their state names end here.
        flows.clear();
        for (int id : live) {
            prepare(id);
            if (info.size() > kMaxStates)
                return tooLarge("system states", kMaxStates);
            Row& row = rows[std::size_t(id)];
            const StateInfo& state = info[std::size_t(id)];
            if (state.bet.area != System::Area::None) {
                const std::size_t cut = row.lowerBound(ceilDiv(state.bet.amount - rules.bankroll, g));
                ruined += ends.add(row, 0, cut);
                row.erasePrefix(cut);
            }
            const double mass = sum(row.data(), row.size());
            coupsPlayed += mass;
            if (state.bet.area != System::Area::None)
                wagered[std::size_t(state.bet.area) - 1] += mass * double(state.bet.amount);
            if (row.size() > 0)
                for (const Move& m : state.moves)
                    flows.push_back({ m.to, id, m.shift, m.chance });
        }
        out.ruinedBy[std::size_t(t)] = ruined;

        // The coup: every next row gathers what flows into it.
        if (next.size() < info.size())
            next.resize(info.size());
        std::sort(flows.begin(), flows.end(),
            [](const Flow& a, const Flow& b) { return a.to != b.to ? a.to < b.to : a.from < b.from; });
        nextLive.clear();
        std::size_t cells = 0;
        for (std::size_t a = 0, b = 0; a < flows.size(); a = b) {
            const int to = flows[a].to;
            qint64 lo = kNever, hi = -kNever;
            std::size_t count = 0;
            for (b = a; b < flows.size() && flows[b].to == to; ++b) {
                const Row& from = rows[std::size_t(flows[b].from)];
                lo = std::min(lo, from.index(0) + flows[b].shift);
                hi = std::max(hi, from.index(from.size() - 1) + flows[b].shift + 1);
                count += from.size();
            }
            Row& row = next[std::size_t(to)];
            if (hi - lo <= qint64(2 * count + 16)) {
                row.clear();
                row.lo = lo;
                // Rows widen by a few cells a coup: room for some coups more
                // instead of a new block (and fresh pages) every coup.
                const std::size_t n = std::size_t(hi - lo);
                if (row.p.capacity() < n)
                    row.p.reserve(n + n / 4);
                row.p.resize(n);
                // The first dense row that flows in is written, not added:
                // only the cells it does not cover are set to zero first.
                std::size_t first = b;
                for (std::size_t f = a; f < b && first == b; ++f)
                    if (!rows[std::size_t(flows[f].from)].sparse())
                        first = f;
                if (first == b)
                    std::fill(row.p.begin(), row.p.end(), 0.0);
                else {
                    const Row& from = rows[std::size_t(flows[first].from)];
                    const std::size_t at = std::size_t(from.lo + flows[first].shift - lo), m = from.size();
                    std::fill(row.p.begin(), row.p.begin() + qint64(at), 0.0);
                    std::fill(row.p.begin() + qint64(at + m), row.p.end(), 0.0);
                    double* dst = row.p.data() + at;
                    const double* src = from.data();
                    const double c = flows[first].chance;
                    for (std::size_t i = 0; i < m; ++i)
                        dst[i] = c * src[i];
                }
                for (std::size_t f = a; f < b; ++f) {
                    if (f == first)
                        continue;
                    const Row& from = rows[std::size_t(flows[f].from)];
                    const double c = flows[f].chance;
                    if (!from.sparse())
                        addScaled(row.p.data() + (from.lo + flows[f].shift - lo), from.data(), from.size(), c);
                    else
                        for (std::size_t i = 0; i < from.size(); ++i)
                            row.p[std::size_t(from.index(i) + flows[f].shift - lo)] += c * from.value(i);
                }
            } else {
                scattered.clear();
                for (std::size_t f = a; f < b; ++f) {
                    const Row& from = rows[std::size_t(flows[f].from)];
                    for (std::size_t i = 0; i < from.size(); ++i)
                        scattered.emplace_back(from.index(i) + flows[f].shift, flows[f].chance * from.value(i));
                }
                std::stable_sort(
                    scattered.begin(), scattered.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
                row.clear();
                for (const auto& [at, chance] : scattered) {
                    if (!row.at.empty() && row.at.back() == at)
                        row.p.back() += chance;
                    else {
                        row.at.push_back(at);
                        row.p.push_back(chance);
                    }
                }
            }
            cells += row.size();
            if (cells > kMaxCells)
                return tooLarge("bankroll cells", kMaxCells);
            nextLive.push_back(to);
        }
        work += cells;
        if (work > kMaxWork)
            return tooLarge("cell updates", kMaxWork);
        out.peakCells = std::max(out.peakCells, cells);
        // A row that is alive in the coup after next keeps its memory for it
        // (allocating it afresh cost more than the additions); the others
        // are freed, or with many states the largest row each ever had would
        // add up to far more than the cells alive at once.
        if (metIn.size() < info.size())
            metIn.resize(info.size(), -1);
        for (int id : nextLive)
            metIn[std::size_t(id)] = t;
        for (int id : live) {
            if (metIn[std::size_t(id)] == t)
                rows[std::size_t(id)].clear();
            else
                rows[std::size_t(id)].release();
        }

        // Ends after the coup: the target, the stop-loss, the last coup.
        const bool last = t + 1 == rules.coups;
        live.clear();
        for (int id : nextLive) {
            Row& row = next[std::size_t(id)];
            const std::size_t aboveTarget = row.lowerBound(targetAt);
            reachedTarget += ends.add(row, aboveTarget, row.size());
            row.truncate(aboveTarget);
            const std::size_t belowStop = row.lowerBound(stopAt + 1);
            stopped += ends.add(row, 0, belowStop);
            row.erasePrefix(belowStop);
            if (last) {
                ends.add(row, 0, row.size());
                row.release();
            }
            if (row.size() > 0)
                live.push_back(id);
        }
        if (ends.p.size() > kMaxCells)
            return tooLarge("bankroll cells", kMaxCells);
        std::swap(rows, next);
        if (rows.size() < next.size())
            rows.resize(next.size());
        if (progress)
            ++*progress;
    }
    for (std::size_t t = 1; t < out.ruinedBy.size(); ++t)
        out.ruinedBy[t] = std::max(out.ruinedBy[t], out.ruinedBy[t - 1]);
    out.ruinedBy.back() = ruined;
    out.states = info.size();

    for (std::size_t i = 0; i < ends.p.size(); ++i)
        if (ends.p[i] > 0)
            out.distribution.emplace_back((ends.lo + qint64(i)) * g, ends.p[i]);
    Figures& f = out.figures;
    describe(out.distribution, f);
    f.pRuin = ruined;
    f.pTarget = reachedTarget;
    f.pStopLoss = stopped;
    f.expectedCoups = coupsPlayed;
    f.expectedWagered = wagered[0] + wagered[1] + wagered[2];
    if (f.expectedWagered > 0) {
        f.lossPerUnitWagered = -f.expectedNet / f.expectedWagered;
        for (System::Area a : { System::Area::Player, System::Area::Banker, System::Area::Tie })
            f.houseEdge += odds.houseEdge(a) * wagered[std::size_t(a) - 1] / f.expectedWagered;
    }
    return out;
}

} // namespace strategy
