#include "exactevaluation.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace strategy {

namespace {
    // Chances of one system state's bankrolls lo, lo + 1, … in lattice steps
    // from the starting bankroll.
    struct Row {
        qint64 lo = 0;
        std::vector<double> p;
        qint64 hi() const { return lo + qint64(p.size()); }
    };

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

    // The distribution of ends, growing to take any net.
    struct Ends {
        qint64 lo = 0;
        std::vector<double> p;
        void add(qint64 at, const double* v, std::size_t n)
        {
            if (n == 0)
                return;
            if (p.empty())
                lo = at;
            const qint64 newLo = std::min(lo, at), newHi = std::max(lo + qint64(p.size()), at + qint64(n));
            if (newLo < lo)
                p.insert(p.begin(), std::size_t(lo - newLo), 0.0);
            lo = newLo;
            p.resize(std::size_t(newHi - lo), 0.0);
            double* out = p.data() + (at - lo);
            for (std::size_t i = 0; i < n; ++i)
                out[i] += v[i];
        }
    };

    qint64 floorDiv(qint64 a, qint64 b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
    qint64 ceilDiv(qint64 a, qint64 b) { return -floorDiv(-a, b); }
    double sum(const double* v, std::size_t n) { return std::accumulate(v, v + n, 0.0); }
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
    auto prepare = [&](int id) {
        if (info[std::size_t(id)].ready)
            return true;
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
        return info.size() <= kMaxStates;
    };

    ExactResult out;
    std::array<double, 3> wagered {};
    double ruined = 0, reachedTarget = 0, stopped = 0, coupsPlayed = 0;
    Ends ends;
    out.ruinedBy.assign(std::size_t(rules.coups) + 1, 0.0);

    std::vector<Row> rows(1), next;
    rows[std::size_t(intern(system.start()))] = { 0, { 1.0 } };
    std::vector<int> live { 0 }, nextLive;
    std::vector<int> metIn; // the coup in which a state was last reached

    auto tooLarge = [&](const char* what, std::size_t limit) {
        error = QStringLiteral("an exact evaluation of this session needs more than %1 %2; play fewer coups, or "
                               "sample it with --shoes")
                    .arg(limit)
                    .arg(QLatin1String(what));
        return std::nullopt;
    };

    for (int t = 0; t < rules.coups && !live.empty(); ++t) {
        // Ruin: bankrolls below the bet this state names end here.
        for (int id : live) {
            Row& row = rows[std::size_t(id)];
            if (!prepare(id))
                return tooLarge("system states", kMaxStates);
            const System::Bet& bet = info[std::size_t(id)].bet;
            if (bet.area != System::Area::None) {
                const qint64 cut = std::min(row.hi(), ceilDiv(bet.amount - rules.bankroll, g));
                if (cut > row.lo) {
                    const std::size_t n = std::size_t(cut - row.lo);
                    ruined += sum(row.p.data(), n);
                    ends.add(row.lo, row.p.data(), n);
                    row.p.erase(row.p.begin(), row.p.begin() + qint64(n));
                    row.lo = cut;
                }
            }
            const double mass = sum(row.p.data(), row.p.size());
            coupsPlayed += mass;
            if (bet.area != System::Area::None)
                wagered[std::size_t(bet.area) - 1] += mass * double(bet.amount);
        }
        out.ruinedBy[std::size_t(t)] = ruined;

        // Where every row goes: first the extent of each next row.
        if (next.size() < info.size()) {
            next.resize(info.size());
            metIn.resize(info.size(), -1);
        }
        nextLive.clear();
        for (int id : live) {
            const Row& row = rows[std::size_t(id)];
            if (row.p.empty())
                continue;
            for (const Move& m : info[std::size_t(id)].moves) {
                Row& to = next[std::size_t(m.to)];
                if (metIn[std::size_t(m.to)] != t) {
                    metIn[std::size_t(m.to)] = t;
                    nextLive.push_back(m.to);
                    to.lo = row.lo + m.shift;
                    to.p.resize(row.p.size());
                    continue;
                }
                const qint64 lo = std::min(to.lo, row.lo + m.shift);
                const qint64 hi = std::max(to.hi(), row.hi() + m.shift);
                to.lo = lo;
                to.p.resize(std::size_t(hi - lo));
            }
        }
        std::size_t cells = 0;
        for (int id : nextLive) {
            Row& to = next[std::size_t(id)];
            cells += to.p.size();
            std::fill(to.p.begin(), to.p.end(), 0.0);
        }
        if (cells > kMaxCells)
            return tooLarge("bankroll cells", kMaxCells);
        out.peakCells = std::max(out.peakCells, cells);
        for (int id : live) {
            Row& row = rows[std::size_t(id)];
            for (const Move& m : info[std::size_t(id)].moves) {
                Row& to = next[std::size_t(m.to)];
                double* dst = to.p.data() + (row.lo + m.shift - to.lo);
                const double* src = row.p.data();
                const double c = m.chance;
                for (std::size_t i = 0, n = row.p.size(); i < n; ++i)
                    dst[i] += c * src[i];
            }
            row.p.clear();
        }

        // Ends after the coup: the target, the stop-loss, the last coup.
        const bool last = t + 1 == rules.coups;
        live.clear();
        for (int id : nextLive) {
            Row& row = next[std::size_t(id)];
            if (row.hi() > targetAt) {
                const qint64 from = std::max(row.lo, targetAt);
                const std::size_t n = std::size_t(row.hi() - from);
                reachedTarget += sum(row.p.data() + (from - row.lo), n);
                ends.add(from, row.p.data() + (from - row.lo), n);
                row.p.resize(std::size_t(from - row.lo));
            }
            if (row.lo <= stopAt && !row.p.empty()) {
                const std::size_t n = std::size_t(std::min(row.hi(), stopAt + 1) - row.lo);
                stopped += sum(row.p.data(), n);
                ends.add(row.lo, row.p.data(), n);
                row.p.erase(row.p.begin(), row.p.begin() + qint64(n));
                row.lo += qint64(n);
            }
            if (last) {
                ends.add(row.lo, row.p.data(), row.p.size());
                row.p.clear();
            }
            if (!row.p.empty())
                live.push_back(id);
        }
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
