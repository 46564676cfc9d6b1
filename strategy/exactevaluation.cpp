#include "exactevaluation.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

// Eight doubles at a time are passed between functions only inlined into
// one another (see Eight), never across a call, so the ABI GCC warns of for
// such values in a baseline build does not arise.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace strategy {

namespace {
    // Resizing leaves new doubles unset: every cell is written right after,
    // and setting them to zero first was a sixth of the engine's time.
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
    using Positions = std::vector<qint64, Unset<qint64>>;

    // Room for n values, whatever they were: a block that has to grow is
    // replaced, not copied, and twice as large (up to `most`), as rows widen
    // coup by coup and every page of a fresh block costs a fault to touch.
    template <class V> void growWithout(V& v, std::size_t n, std::size_t most)
    {
        if (v.capacity() < n) {
            V().swap(v);
            v.reserve(std::max(n, std::min(2 * n, most)));
        }
        v.resize(n);
    }

    // The chances of one coup, every system state's row of bankrolls laid
    // end to end in one block that is reused from coup to coup (rows are
    // placed anew each coup; no row has memory of its own). Dense rows hold
    // value i at bankroll lo + i, in lattice steps from the starting
    // bankroll, where the bankrolls a state can have fill their span, as
    // with Martingale's; sparse ones value i at at[i], increasing, where
    // they lie far apart, as with Labouchère's, whose list all but fixes the
    // bankroll and whose dense rows would be mostly zeros.
    struct Generation {
        Chances dense, sparse;
        Positions at;
    };

    struct Row {
        qint64 lo = 0; // dense: the bankroll of the first value
        std::size_t offset = 0; // of the first value in its block
        std::size_t n = 0;
        bool sparse = false;
        double sum = 0; // of the values
    };

    // A row as pointers into its generation, for reading and cutting.
    struct View {
        const double* p;
        const qint64* at; // null: dense from lo
        qint64 lo;
        std::size_t n;

        View(const Row& row, const Generation& g)
            : p((row.sparse ? g.sparse.data() : g.dense.data()) + row.offset)
            , at(row.sparse ? g.at.data() + row.offset : nullptr)
            , lo(row.lo)
            , n(row.n)
        {
        }
        qint64 index(std::size_t i) const { return at ? at[i] : lo + qint64(i); }
        // The first position whose bankroll is x or more.
        std::size_t lowerBound(qint64 x) const
        {
            if (at)
                return std::size_t(std::lower_bound(at, at + n, x) - at);
            return std::size_t(std::clamp<qint64>(x - lo, 0, qint64(n)));
        }
    };

    void dropFront(Row& row, std::size_t k)
    {
        row.offset += k;
        row.n -= k;
        if (!row.sparse)
            row.lo += qint64(k);
    }

    // In four sums: one chain of additions waits on each addition before it.
    // The lanes are fixed by position, so every build adds in the same order.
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

    // A part cut off a row whose sum is known: the rest's sum, added up
    // afresh when the rest is the smaller part (a difference of two nearly
    // equal sums would keep little of the rest's digits).
    double sumAfterCut(const Row& row, const Generation& g, std::size_t from, std::size_t to, double cut)
    {
        if (row.n - (to - from) < to - from) {
            const double* p = View(row, g).p;
            return sum(p, from) + sum(p + to, row.n - to);
        }
        return std::max(0.0, row.sum - cut);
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
        // Where the sweep of a coup takes this state's row (see sweep()).
        qint64 skew = 0;
    };

    // One row's share of another row in the next coup, in the order the
    // shares are added: by the state they flow from, then by result.
    // `source`: the row it flows from in the layer before (see Layer), or -1
    // for a row of the coup the block starts from.
    struct Flow {
        int to, from, order, source;
        qint64 shift;
        double chance;
    };

    // x mod n, from 0 to n - 1 whatever the sign of x.
    inline qint64 wrap(qint64 x, qint64 n)
    {
        const qint64 r = x % n;
        return r < 0 ? r + n : r;
    }

    // A source of a row being built, its cells in the built row's bankrolls:
    // dense, cells [lo, hi), the source's bankroll b at p[b - base], or in a
    // ring of `ring` cells at p[(b - base) mod ring];
    // sparse, value k at at[k] + shift.
    struct Source {
        const double* p;
        const qint64* at;
        qint64 lo, hi, shift, base, ring;
        double chance;
        std::size_t n, next; // sparse: values, and the first not yet added

        // The cells from the built row's bankroll x on, contiguous for a chunk.
        const double* span(qint64 x) const { return p + (ring > 0 ? wrap(x - shift - base, ring) : x - shift - base); }
    };

    // Eight chances at a time (one AVX-512 register, two AVX2 ones, four
    // SSE2 ones): the same additions in the same order whichever.
    typedef double Eight __attribute__((vector_size(64)));
    [[gnu::always_inline]] inline Eight load(const double* p)
    {
        Eight v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    [[gnu::always_inline]] inline void store(double* p, Eight v) { std::memcpy(p, &v, sizeof v); }

    // Up to four dense sources that cover [0, m) whole, in one pass: the
    // cells are written once instead of once a source. `Add`: onto what
    // they hold (the sources before these), else in place of it.
    template <int N, bool Add>
    [[gnu::always_inline]] inline void combine(double* d, std::size_t m, const double* const* s, const double* c)
    {
        const double* s0 = s[0];
        const double* s1 = s[N > 1 ? 1 : 0];
        const double* s2 = s[N > 2 ? 2 : 0];
        const double* s3 = s[N > 3 ? 3 : 0];
        const double c0 = c[0], c1 = c[N > 1 ? 1 : 0], c2 = c[N > 2 ? 2 : 0], c3 = c[N > 3 ? 3 : 0];
        std::size_t i = 0;
        for (; i + 8 <= m; i += 8) {
            Eight v = Add ? load(d + i) + c0 * load(s0 + i) : c0 * load(s0 + i);
            if constexpr (N > 1)
                v += c1 * load(s1 + i);
            if constexpr (N > 2)
                v += c2 * load(s2 + i);
            if constexpr (N > 3)
                v += c3 * load(s3 + i);
            store(d + i, v);
        }
        for (; i < m; ++i) {
            double v = Add ? d[i] + c0 * s0[i] : c0 * s0[i];
            if constexpr (N > 1)
                v += c1 * s1[i];
            if constexpr (N > 2)
                v += c2 * s2[i];
            if constexpr (N > 3)
                v += c3 * s3[i];
            d[i] = v;
        }
    }

    // n (1 to 4) sources in one pass, onto the cells or in place of them.
    template <bool Add>
    [[gnu::always_inline]] inline void combine(
        double* d, std::size_t m, const double* const* s, const double* c, std::size_t n)
    {
        switch (n) {
        case 1:
            return combine<1, Add>(d, m, s, c);
        case 2:
            return combine<2, Add>(d, m, s, c);
        case 3:
            return combine<3, Add>(d, m, s, c);
        default:
            return combine<4, Add>(d, m, s, c);
        }
    }
    [[gnu::always_inline]] inline void combine(
        double* d, std::size_t m, const double* const* s, const double* c, std::size_t n, bool add)
    {
        return add ? combine<true>(d, m, s, c, n) : combine<false>(d, m, s, c, n);
    }

    // A row's sum in 16 lanes, cell x of the lattice going to lane x mod 16,
    // so that the order of the additions depends on the cells alone (not on
    // the build, nor on how the row was cut into chunks); the lanes are added
    // up at the end, in a fixed order. Many lanes: one chain of additions
    // would wait on each addition before it.
    constexpr int kLanes = 16;
    [[gnu::always_inline]] inline void addLanes(double* lanes, const double* d, qint64 x, std::size_t m)
    {
        std::size_t i = 0;
        for (; i < m && ((x + qint64(i)) & (kLanes - 1)) != 0; ++i)
            lanes[(x + qint64(i)) & (kLanes - 1)] += d[i];
        Eight v0 = load(lanes), v1 = load(lanes + 8);
        for (; i + kLanes <= m; i += kLanes) {
            v0 += load(d + i);
            v1 += load(d + i + 8);
        }
        store(lanes, v0);
        store(lanes + 8, v1);
        for (; i < m; ++i)
            lanes[(x + qint64(i)) & (kLanes - 1)] += d[i];
    }

    double laneTotal(const double* lanes)
    {
        double a[4];
        for (int k = 0; k < 4; ++k)
            a[k] = (lanes[k] + lanes[k + 4]) + (lanes[k + 8] + lanes[k + 12]);
        return (a[0] + a[1]) + (a[2] + a[3]);
    }

    // The distribution of ends, in pages of the lattice made as they are
    // first reached: the ends of a session can lie far apart (ruin near a
    // net of minus the bankroll, the target far above), and only the pages
    // with an end in them take memory.
    struct Ends {
        static constexpr qint64 kPage = 512;
        std::map<qint64, std::vector<double>> pages; // by page number
        qint64 lastPage = std::numeric_limits<qint64>::min();
        double* last = nullptr;

        double* page(qint64 number)
        {
            if (number != lastPage) {
                auto& p = pages[number];
                if (p.empty())
                    p.assign(std::size_t(kPage), 0.0);
                lastPage = number;
                last = p.data();
            }
            return last;
        }
        std::size_t cells() const { return pages.size() * std::size_t(kPage); }
        // Cells [from, from + m) of the lattice; their chance.
        double add(qint64 from, const double* v, std::size_t m)
        {
            if (m == 0)
                return 0;
            for (std::size_t i = 0; i < m;) {
                const qint64 x = from + qint64(i);
                const qint64 number = x >= 0 ? x / kPage : (x - kPage + 1) / kPage;
                const std::size_t at = std::size_t(x - number * kPage);
                const std::size_t n = std::min(m - i, std::size_t(kPage) - at);
                double* e = page(number) + at;
                for (std::size_t k = 0; k < n; ++k)
                    e[k] += v[i + k];
                i += n;
            }
            return sum(v, m);
        }
        // Positions [from, to) of a row; their chance.
        double add(const View& row, std::size_t from, std::size_t to)
        {
            if (from >= to)
                return 0;
            if (!row.at)
                return add(row.lo + qint64(from), row.p + from, to - from);
            double total = 0;
            for (std::size_t i = from; i < to; ++i) {
                const qint64 x = row.at[i];
                const qint64 number = x >= 0 ? x / kPage : (x - kPage + 1) / kPage;
                page(number)[x - number * kPage] += row.p[i];
                total += row.p[i];
            }
            return total;
        }
    };

    // The sweep's chunk, in cells: a multiple of kLanes, so that chunks start
    // on lane 0 (see addLanes()).
    constexpr qint64 kChunk = 256;

    // What a coup holds (states, cells, the largest bet), recorded at the
    // ends of blocks of coups (0 between them): the last record at or
    // before coup t.
    std::pair<int, double> recordAt(const std::vector<std::size_t>& at, int t)
    {
        while (t > 0 && at[std::size_t(t)] == 0)
            --t;
        return { t, double(at[std::size_t(t)]) };
    }

    // The power of the coups a count grew as between the record before coup
    // to / 2 and the one at coup to; 0 when there is too little to tell (no
    // growth, or fewer than `least` then).
    double growthPower(const std::vector<std::size_t>& counts, int to, double least = 64)
    {
        const auto [at, now] = recordAt(counts, to);
        const auto [half, then] = recordAt(counts, at / 2);
        if (half == 0 || half == at || then < least || now <= then)
            return 0;
        return std::log(now / then) / std::log(double(at) / double(half));
    }

    // The cells still to be worked after coup t, if the cells a coup holds
    // grow on as they have up to coup `grows` (and stay as they are after):
    // as the coups to the power they grew by over the last doubling of the
    // coups (`power`, growthPower() at t), a power that falls doubling after
    // doubling by the share it fell since the doubling before. The rows of
    // most sessions widen fast over the first few dozen coups and hardly at
    // all later; the rows of a session too large for the engine keep
    // widening.
    double foreseenWork(const std::vector<std::size_t>& cellsAt, int t, double power, double grows, int coups)
    {
        const double before = growthPower(cellsAt, recordAt(cellsAt, t / 2).first);
        if (before <= 0)
            return 0;
        const double fall = std::min(1.0, power / before);
        const double end = std::clamp(grows, double(t), double(coups));
        double cells = recordAt(cellsAt, t).second, ahead = 0, x = t;
        while (x < end && power > 0) {
            const double next = std::min(end, 2 * x);
            power *= fall;
            // The sum over the coups of the doubling, as its integral.
            ahead += cells * x / (power + 1) * (std::pow(next / x, power + 1) - 1);
            cells *= std::pow(next / x, power);
            x = next;
        }
        return ahead + cells * (double(coups) - x);
    }

    // Coups worked out in one sweep at most, and the cells their rings may
    // hold (8 MiB).
    constexpr int kMaxDepth = ExactEvaluation::kCoupsPerSweep;
    constexpr std::size_t kMaxRingCells = std::size_t(1) << 20;

    // A dense row a sweep builds: where its cells go, its bankrolls, its
    // sources (in the order they are added) and the lanes of its sum. A row
    // of the block's last coup goes to the next coup's block of rows, cell b
    // at dst[b - base]; one of a coup within the block to a ring of `ring`
    // cells, at dst[(b - base) mod ring] (and a chunk's worth more: the cells
    // at the ring's start are copied past its end, so that any chunk reads
    // it in one piece). Once built, a row within the block sends to the ends
    // its cells from targetAt on (the target), then those below stopEnd (the
    // stop-loss), then those below ruinEnd (ruin before the next coup); the
    // rest are its mass. The rows of the last coup keep all their cells (they
    // are cut afterwards, as they lie in their block).
    struct Build {
        double* dst;
        qint64 base, ring;
        qint64 lo, hi, skew;
        qint64 targetAt, stopEnd, ruinEnd;
        std::size_t first, count; // its sources
        bool anySparse, routed;
        double target, stopped, ruined;
        double lanes[kLanes];
    };

    // Sources a row is built from in pieces (more, as the fresh list of
    // Labouchère's may have, are added one by one).
    constexpr std::size_t kMaxSources = 64;

    // Cells [x, end) of a row being built.
    [[gnu::always_inline]] inline void buildChunk(Build& b, Source* sources, qint64 x, qint64 end, Ends& ends)
    {
        double* d = b.dst + (b.ring > 0 ? wrap(x - b.base, b.ring) : x - b.base);
        const std::size_t m = std::size_t(end - x);
        Source* own = sources + b.first;
        if (b.anySparse || b.count > kMaxSources) {
            std::fill(d, d + m, 0.0);
            for (std::size_t f = 0; f < b.count; ++f) {
                Source& s = own[f];
                if (s.at) {
                    for (; s.next < s.n && s.at[s.next] + s.shift < end; ++s.next)
                        d[s.at[s.next] + s.shift - x] += s.chance * s.p[s.next];
                    continue;
                }
                const qint64 a = std::max(x, s.lo), e = std::min(end, s.hi);
                if (a < e) {
                    const double* p = s.span(a);
                    combine<1, true>(d + (a - x), std::size_t(e - a), &p, &s.chance);
                }
            }
        } else {
            // Pieces of the chunk that the same sources cover whole (the
            // chunk itself, but where a source starts or ends within it),
            // each worked in one pass.
            qint64 cuts[2 * kMaxSources + 2];
            std::size_t nCuts = 0;
            cuts[nCuts++] = x;
            cuts[nCuts++] = end;
            for (std::size_t f = 0; f < b.count; ++f) {
                const Source& s = own[f];
                if (s.lo > x && s.lo < end)
                    cuts[nCuts++] = s.lo;
                if (s.hi > x && s.hi < end)
                    cuts[nCuts++] = s.hi;
            }
            if (nCuts > 2)
                std::sort(cuts, cuts + nCuts);
            for (std::size_t c = 0; c + 1 < nCuts; ++c) {
                const qint64 a = cuts[c], e = cuts[c + 1];
                if (a == e)
                    continue;
                double* to = d + (a - x);
                const std::size_t n = std::size_t(e - a);
                const double* from[4];
                double chance[4];
                std::size_t pending = 0;
                bool written = false;
                for (std::size_t f = 0; f < b.count; ++f) {
                    const Source& s = own[f];
                    if (s.lo > a || s.hi < e)
                        continue;
                    from[pending] = s.span(a);
                    chance[pending++] = s.chance;
                    if (pending == 4) {
                        combine(to, n, from, chance, pending, written);
                        written = true;
                        pending = 0;
                    }
                }
                if (pending > 0)
                    combine(to, n, from, chance, pending, written);
                else if (!written)
                    std::fill(to, to + n, 0.0);
            }
        }
        if (b.ring > 0 && d - b.dst < kChunk)
            std::memcpy(d + b.ring, d, m * sizeof(double));
        if (!b.routed) {
            addLanes(b.lanes, d, x, m);
            return;
        }
        const qint64 below = std::min(end, b.targetAt);
        if (below < end)
            b.target += ends.add(
                std::max(x, b.targetAt), d + (std::max(x, b.targetAt) - x), std::size_t(end - std::max(x, b.targetAt)));
        const qint64 stopTo = std::min(below, b.stopEnd);
        if (x < stopTo)
            b.stopped += ends.add(x, d, std::size_t(stopTo - x));
        const qint64 ruinFrom = std::max(x, b.stopEnd), ruinTo = std::min(below, b.ruinEnd);
        if (ruinFrom < ruinTo)
            b.ruined += ends.add(ruinFrom, d + (ruinFrom - x), std::size_t(ruinTo - ruinFrom));
        const qint64 keptFrom = std::max({ x, b.stopEnd, b.ruinEnd });
        if (keptFrom < below)
            addLanes(b.lanes, d + (keptFrom - x), keptFrom, std::size_t(below - keptFrom));
    }

    // Rows a coup may have for the sweep to build them in the states' order.
    constexpr std::size_t kOrderedRows = 1024;

    // The rows one coup of a sweep builds.
    struct Layer {
        std::vector<Build> builds;
        std::vector<std::size_t> byStart, active;
        std::size_t next = 0, live = 0;
        qint64 lag = 0;
    };

    // The engine's one hot loop: the dense rows of up to kMaxDepth coups,
    // swept together across the bankrolls a chunk at a time. Each row of a
    // coup is read by the rows its results lead to, and those read it near
    // the same bankrolls once the rows are skewed (see StateInfo::skew), so
    // the cells a chunk reads stay in the first-level cache while the rows
    // that share them are built; and each coup of the sweep follows the one
    // before it a fixed lag behind, reading that coup's rows from small
    // rings while they are still in the cache instead of from memory. Only
    // the first coup's rows are read from memory and the last coup's written
    // to it, once for all the coups of the sweep. Each cell adds its sources
    // in the same order (that of the flows) whichever way its chunk is
    // worked, so the AVX-512 and AVX2 builds of it (without FMA, which
    // rounds differently: the file is built without contracting a product
    // and a sum into one) give the baseline build's figures to the last
    // digit, as the exact figures of shards run on different machines must
    // for their merge.
    __attribute__((target_clones("avx512f", "avx2", "default"))) void sweep(
        Layer* layers, int depth, Source* sources, Ends& ends)
    {
        qint64 from = std::numeric_limits<qint64>::max(), to = std::numeric_limits<qint64>::min();
        for (int j = 0; j < depth; ++j)
            for (const Build& b : layers[j].builds) {
                from = std::min(from, b.lo - b.skew + layers[j].lag);
                to = std::max(to, b.hi - b.skew + layers[j].lag);
            }
        from = (from >= 0 ? from / kChunk : (from - kChunk + 1) / kChunk) * kChunk;
        for (qint64 x = from; x < to; x += kChunk)
            for (int j = 0; j < depth; ++j) {
                Layer& layer = layers[j];
                const qint64 y = x - layer.lag, end = y + kChunk;
                // Rows join in the order of the sweep and are built in their
                // own order (that of the states), which keeps the rows that
                // read the same cells together; with many rows, in the order
                // they join (keeping the states' order would cost more).
                const bool ordered = layer.builds.size() <= kOrderedRows;
                for (; layer.next < layer.builds.size(); ++layer.next) {
                    const std::size_t b = layer.byStart[layer.next];
                    if (layer.builds[b].lo - layer.builds[b].skew >= end)
                        break;
                    std::size_t at = layer.live++;
                    for (; ordered && at > 0 && layer.active[at - 1] > b; --at)
                        layer.active[at] = layer.active[at - 1];
                    layer.active[at] = b;
                }
                std::size_t kept = 0;
                for (std::size_t i = 0; i < layer.live; ++i) {
                    Build& b = layer.builds[layer.active[i]];
                    const qint64 lo = std::max(y + b.skew, b.lo), hi = std::min(end + b.skew, b.hi);
                    if (lo < hi)
                        buildChunk(b, sources, lo, hi, ends);
                    if (b.hi > end + b.skew)
                        layer.active[kept++] = layer.active[i];
                }
                layer.live = kept;
            }
    }

    // One row of one coup, on its own, chunk by chunk (see sweep()).
    __attribute__((target_clones("avx512f", "avx2", "default"))) void buildRow(Build& b, Source* sources, Ends& ends)
    {
        for (qint64 x = b.lo; x < b.hi;) {
            const qint64 end = std::min(b.hi, (x >= 0 ? x / kChunk : (x - kChunk + 1) / kChunk) * kChunk + kChunk);
            buildChunk(b, sources, x, end, ends);
            x = end;
        }
    }

    qint64 floorDiv(qint64 a, qint64 b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
    qint64 ceilDiv(qint64 a, qint64 b) { return -floorDiv(-a, b); }
    qint64 roundUp(qint64 a, qint64 b) { return ceilDiv(a, b) * b; }

    // What pruning leaves out, and the most it could have changed each
    // figure. A chance p left out after coup t at net n would have ended its
    // sessions somewhere between a net of minus the bankroll (a bet is placed
    // only when the bankroll holds it, so none goes lower) and the highest
    // net the coups left could reach. Every bet's expected win is at most
    // `drift` (below 0 at any house edge), so those sessions' expected net
    // is at most n plus what the coups left could drift: their share of the
    // expected net lies between -bankroll·p and that times p. Their expected
    // square of the net is bounded twice over, and the smaller bound counts:
    // by the two-point distribution at the ends of that span with that mean,
    // and by writing the net as n, plus a martingale (each coup adds at most
    // the largest second moment of a bet), plus the drift (Minkowski).
    // Each left-out chance would have played at most the coups left, each
    // with at most the largest bet.
    class LeftOut {
    public:
        LeftOut(const System& system, const SessionRules& rules, const CoupOdds& odds)
            : m_bankroll(double(rules.bankroll))
            , m_coups(rules.coups)
            , m_largest(double(system.largestUnits() * system.unit()))
        {
            const std::array<std::pair<betting::Result, double>, 4> results {
                { { betting::Result::Player, odds.player }, { betting::Result::Banker, odds.banker },
                    { betting::Result::Super6, odds.super6 }, { betting::Result::Tie, odds.tie } }
            };
            const qint64 largest = system.largestUnits() * system.unit();
            for (System::Area area : system.areas()) {
                // A bet's mean and second moment grow with its size, and a
                // Banker bet's half on six is rounded down by less than one.
                double mean = 0, square = 0;
                for (const auto& [result, chance] : results) {
                    const double net = double(Session::netOf({ area, largest }, result));
                    mean += chance * net;
                    square += chance * net * net;
                    m_win = std::max(m_win, net);
                }
                const double rounding = area == System::Area::Banker ? 0.5 * odds.super6 : 0.0;
                m_drift = std::max(m_drift, mean + rounding);
                m_slide = std::max(m_slide, -mean + rounding);
                m_square = std::max(m_square, square);
            }
            m_drift = std::max(0.0, m_drift);
            if (rules.target)
                m_target = double(*rules.target);
        }

        // A chance p left out at net n (an amount) once `done` coups are played.
        void add(double n, double p, int done)
        {
            const double left = double(m_coups - done);
            const double mean = std::max(0.0, n + left * m_drift);
            // At the target a session ends; below it, its last coup wins at
            // most m_win past the target less one.
            double highest = n + left * m_win;
            if (m_target && n >= *m_target)
                highest = n;
            else if (m_target)
                highest = std::min(highest, *m_target - 1 + m_win);
            const double twoPoint = (mean + m_bankroll) * std::max(highest, m_bankroll);
            const double spread = std::abs(n) + std::sqrt(left * m_square) + left * std::max(m_drift, m_slide);
            mass += p;
            gain += p * mean;
            square += p * std::min(twoPoint, spread * spread);
            coups += p * left;
        }

        // Every figure's bound, for these figures of what was kept.
        Figures bounds(const Figures& f, const std::vector<std::pair<qint64, double>>& distribution,
            const CoupOdds& odds, const System& system) const
        {
            Figures b;
            if (mass <= 0)
                return b;
            // describe() divides by the chance kept, 1 - mass: the kept
            // sessions' mean and mean square are those figures times that.
            b.expectedNet = std::abs(f.expectedNet) * mass + std::max(m_bankroll * mass, gain);
            const double variance = f.sdNet * f.sdNet;
            const double varianceBound = (variance + f.expectedNet * f.expectedNet) * mass + square
                + b.expectedNet * (2 * std::abs(f.expectedNet) + b.expectedNet);
            b.sdNet
                = f.sdNet > 0 ? std::min(std::sqrt(varianceBound), varianceBound / f.sdNet) : std::sqrt(varianceBound);
            b.pRuin = b.pTarget = b.pStopLoss = mass;
            b.expectedCoups = coups;
            b.expectedWagered = coups * m_largest;
            if (f.expectedWagered > 0) {
                const double w = f.expectedWagered;
                b.lossPerUnitWagered = b.expectedNet / w + std::abs(f.expectedNet) * b.expectedWagered / (w * w);
                double apart = 0;
                for (System::Area a : system.areas())
                    apart = std::max(apart, std::abs(odds.houseEdge(a) - f.houseEdge));
                b.houseEdge = b.expectedWagered * apart / w;
            }
            // The true share at or below a net lies between the kept share
            // and that plus the chance left out: each percentile lies between
            // the first net whose kept share, plus what was left out, reaches
            // it and the first whose kept share alone does (or, should none,
            // the highest net a session can reach).
            const double highest = m_target ? *m_target - 1 + m_win : double(m_coups) * m_win;
            for (std::size_t k = 0; k < b.percentiles.size(); ++k) {
                const double share = Figures::kPercentiles[k] / 100.0 * (1 - 1e-12);
                std::optional<qint64> low, high;
                double below = 0;
                for (const auto& [net, w] : distribution) {
                    below += w;
                    if (!low && below + mass >= share)
                        low = net;
                    if (below >= share) {
                        high = net;
                        break;
                    }
                }
                const qint64 shown = f.percentiles[k];
                b.percentiles[k] = std::max({ qint64(0), shown - low.value_or(shown),
                    high ? *high - shown : qint64(std::ceil(std::max(0.0, highest - double(shown)))) });
            }
            return b;
        }

        double mass = 0; // Σ p
        double gain = 0; // Σ p · the most its sessions' expected net could be, if above 0
        double square = 0; // Σ p · the most their expected square of the net could be
        double coups = 0; // Σ p · the coups left

    private:
        double m_bankroll;
        int m_coups;
        double m_largest; // the largest bet
        double m_win = 0; // the most one bet can win
        double m_drift = 0; // the most one bet's expected win can be (0 at any house edge)
        double m_slide = 0; // the most one bet's expected loss can be
        double m_square = 0; // the largest second moment of one bet's win
        std::optional<double> m_target;
    };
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

core::Result<ExactResult> ExactEvaluation::run(const System& system, const SessionRules& rules, const CoupOdds& odds,
    std::atomic<std::int64_t>* progress, const std::atomic<bool>* cancel, const ExactOptions& options)
{
    QString refusal;
    std::optional<ExactResult> result = evaluate(system, rules, odds, refusal, progress, cancel, options);
    if (!result)
        return core::failure(refusal);
    return std::move(*result);
}

std::optional<ExactResult> ExactEvaluation::evaluate(const System& system, const SessionRules& rules,
    const CoupOdds& odds, QString& error, std::atomic<std::int64_t>* progress, const std::atomic<bool>* cancel,
    const ExactOptions& options)
{
    const qint64 g = lattice(system);
    const double pruning = std::max(0.0, options.pruning);
    LeftOut left(system, rules, odds);
    constexpr qint64 kNever = std::numeric_limits<qint64>::max() / 4;
    const qint64 targetAt = rules.target ? ceilDiv(*rules.target, g) : kNever;
    const qint64 stopAt = rules.stopLoss ? floorDiv(-*rules.stopLoss, g) : -kNever;

    std::vector<StateInfo> info;
    std::unordered_map<std::string, int> ids;
    // A state met for the first time takes its skew from the move that led
    // to it: the rows a loss leads along, say, line up in the sweep.
    auto intern = [&](const System::State& s, qint64 skew) {
        const auto [it, added] = ids.try_emplace(s.key(), int(info.size()));
        if (added)
            info.push_back(StateInfo { s, {}, {}, false, skew });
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
            const int to = intern(after, info[std::size_t(id)].skew + net / g);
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
    // The lowest bankroll that affords a state's bet.
    auto affords = [&](int id) {
        const System::Bet& bet = info[std::size_t(id)].bet;
        return bet.area == System::Area::None ? -kNever : ceilDiv(bet.amount - rules.bankroll, g);
    };
    // Whole chunks' worth of lanes (see addLanes()).
    auto skewOf = [&](int id) { return info[std::size_t(id)].skew & ~qint64(kLanes - 1); };

    ExactResult out;
    std::array<double, 3> wagered {};
    double ruined = 0, reachedTarget = 0, stopped = 0, coupsPlayed = 0;
    Ends ends;
    out.ruinedBy.assign(std::size_t(rules.coups) + 1, 0.0);
    auto alive = [&](int id, double mass) {
        coupsPlayed += mass;
        const System::Bet& bet = info[std::size_t(id)].bet;
        if (bet.area != System::Area::None)
            wagered[std::size_t(bet.area) - 1] += mass * double(bet.amount);
    };

    // Pruning: a row of a block's last coup gives up the cells at each of
    // its ends while together they hold at most `pruning` (the whole row when
    // it holds no more), each counted in `left` with its net. Only the ends:
    // a dense row's inner cells cost as much to skip as to keep. Not after
    // the session's last coup, whose cells are ends anyway.
    auto prune = [&](Row& row, const Generation& from, int done) {
        if (pruning <= 0 || row.n == 0)
            return;
        const View view(row, from);
        std::size_t front = 0, back = view.n;
        double cutFront = 0, cutBack = 0;
        while (front < view.n && cutFront + view.p[front] <= pruning)
            cutFront += view.p[front++];
        while (back > front && cutBack + view.p[back - 1] <= pruning)
            cutBack += view.p[--back];
        if (front == 0 && back == view.n)
            return;
        for (std::size_t i = 0; i < front; ++i)
            left.add(double(view.index(i) * g), view.p[i], done);
        for (std::size_t i = back; i < view.n; ++i)
            left.add(double(view.index(i) * g), view.p[i], done);
        if (back == front) {
            row = Row {};
            return;
        }
        // The kept part's sum afresh when the cut is not a tiny part of it.
        const double cut = cutFront + cutBack;
        row.sum = cut < 1e-6 * row.sum ? row.sum - cut : sum(view.p + front, back - front);
        row.n = back;
        dropFront(row, front);
    };

    // The rows of the coup a block starts from and of the one it ends at.
    Generation gen, nextGen;
    std::vector<Row> rows(1), next;
    rows[std::size_t(intern(system.start(), 0))] = Row { 0, 0, 1, false, 1.0 };
    gen.dense.assign(1, 1.0);
    std::vector<int> live { 0 }, nextLive;
    std::uint64_t work = 0;
    std::vector<std::pair<qint64, double>> scattered;

    // A block: the coups one sweep works out. Per coup, its flows and the
    // rows they build (nodes); a row of a coup within the block keeps the
    // cells [keepLo, keepHi) for the next coup.
    struct Node {
        int state;
        std::size_t first, last; // its flows
        qint64 lo, hi, keepLo, keepHi;
        bool dense;
    };
    std::vector<std::vector<Flow>> flows(kMaxDepth);
    std::vector<std::vector<Node>> nodes(kMaxDepth);
    std::vector<Layer> layers(kMaxDepth);
    std::vector<Source> sources;
    // A row within a block is kept in a ring of `ring` cells and a chunk, or
    // whole when it is no wider than that.
    Chances rings;
    auto stored = [](const Node& n, qint64 ring) { return std::size_t(std::min(n.hi - n.lo, ring + kChunk)); };
    std::vector<Flow> sorted;
    std::vector<std::size_t> counts;

    // `foreseen`: what it holds now and how that grows, when the bound is
    // foreseen rather than reached.
    auto tooLarge = [&](const char* what, std::uint64_t limit, const QString& foreseen = {}) {
        error = QStringLiteral("an exact evaluation of this session %1 more than %2 %3%4; play fewer coups, or "
                               "sample it with --shoes")
                    .arg(foreseen.isEmpty() ? QStringLiteral("needs") : QStringLiteral("would need"))
                    .arg(limit)
                    .arg(QLatin1String(what), foreseen);
        return std::nullopt;
    };
    // Live states after each coup, to foresee how many the session will hold.
    std::vector<std::size_t> liveAt(std::size_t(rules.coups) + 1, 0), sparseAt(liveAt.size(), 0),
        cellsAt(liveAt.size(), 0), betAt(liveAt.size(), 0);
    liveAt[0] = 1;
    cellsAt[0] = 1;
    // States met in all, live or not, each with its moves: a bound on
    // memory only, above the bound on live states.
    constexpr std::size_t kMaxStatesMet = 2 * kMaxStates;

    for (int t = 0; t < rules.coups && !live.empty();) {
        // Checked before every block of coups: a block takes some
        // milliseconds at most within the engine's bounds.
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            ExactResult halted;
            halted.cancelled = true;
            halted.coupsDone = t;
            halted.peakCells = out.peakCells;
            halted.states = info.size();
            return halted;
        }
        // Ruin: bankrolls below the bet their state names end here.
        flows[0].clear();
        for (int id : live) {
            prepare(id);
            if (info.size() > kMaxStatesMet)
                return tooLarge("system states met", kMaxStatesMet);
            Row& row = rows[std::size_t(id)];
            const View view(row, gen);
            const std::size_t cut = view.lowerBound(affords(id));
            if (cut > 0) {
                const double lost = ends.add(view, 0, cut);
                ruined += lost;
                row.sum = sumAfterCut(row, gen, 0, cut, lost);
                dropFront(row, cut);
            }
            alive(id, row.sum);
            if (row.n > 0) {
                const StateInfo& state = info[std::size_t(id)];
                for (std::size_t m = 0; m < state.moves.size(); ++m) {
                    const Move& move = state.moves[m];
                    flows[0].push_back({ move.to, id, int(m), -1, move.shift, move.chance });
                }
            }
        }
        out.ruinedBy[std::size_t(t)] = ruined;

        // The block's coups and the shape of their rows, before a cell is
        // worked out: every cut lies at a bankroll known in advance.
        int depth = 0;
        qint64 ahead = 0, behind = 0, lag = 0, ring = 0;
        for (int j = 0; j < kMaxDepth; ++j) {
            std::vector<Flow>& f = flows[std::size_t(j)];
            if (j > 0) {
                f.clear();
                const std::vector<Node>& before = nodes[std::size_t(j) - 1];
                for (std::size_t k = 0; k < before.size(); ++k) {
                    const Node& n = before[k];
                    if (n.keepLo >= n.keepHi)
                        continue;
                    const StateInfo& state = info[std::size_t(n.state)];
                    for (std::size_t m = 0; m < state.moves.size(); ++m) {
                        const Move& move = state.moves[m];
                        f.push_back({ move.to, n.state, int(m), int(k), move.shift, move.chance });
                    }
                }
            }
            // By the state they lead to, keeping the order they came in (by
            // the state they come from, then by result): a counting sort.
            counts.assign(info.size() + 1, 0);
            for (const Flow& x : f)
                ++counts[std::size_t(x.to) + 1];
            for (std::size_t i = 1; i < counts.size(); ++i)
                counts[i] += counts[i - 1];
            sorted.resize(f.size());
            for (const Flow& x : f)
                sorted[counts[std::size_t(x.to)]++] = x;
            f.swap(sorted);
            std::vector<Node>& layerNodes = nodes[std::size_t(j)];
            layerNodes.clear();
            bool allDense = true;
            std::size_t cells = 0;
            qint64 layerAhead = ahead, layerBehind = behind;
            for (std::size_t a = 0, b = 0; a < f.size(); a = b) {
                const int to = f[a].to;
                qint64 lo = kNever, hi = -kNever;
                std::size_t count = 0;
                for (b = a; b < f.size() && f[b].to == to; ++b) {
                    qint64 first, last;
                    std::size_t n; // cells, fewer than last - first in a sparse row
                    if (j == 0) {
                        const View from(rows[std::size_t(f[b].from)], gen);
                        first = from.index(0);
                        last = from.index(from.n - 1) + 1;
                        n = from.n;
                    } else {
                        const Node& from = nodes[std::size_t(j) - 1][std::size_t(f[b].source)];
                        first = from.keepLo;
                        last = from.keepHi;
                        n = std::size_t(last - first);
                        // Where the row reads the one before it, in the sweep.
                        const qint64 offset = skewOf(to) - f[b].shift - skewOf(f[b].from);
                        layerAhead = std::max(layerAhead, offset);
                        layerBehind = std::max(layerBehind, -offset);
                    }
                    lo = std::min(lo, first + f[b].shift);
                    hi = std::max(hi, last + f[b].shift);
                    count += n;
                }
                const bool dense = hi - lo <= qint64(2 * count + 16);
                allDense &= dense;
                if (dense)
                    cells += std::size_t(hi - lo);
                layerNodes.push_back({ to, a, b, lo, hi, lo, hi, dense });
            }
            // A sparse row, as Labouchère's, is built on its own: the block
            // ends before its coup, or with it when it is the first.
            if (j > 0 && !allDense)
                break;
            if (cells > kMaxCells)
                return tooLarge("bankroll cells", kMaxCells);
            if (j > 0) {
                // Coup j reads coup j - 1 up to `ahead` cells past its own
                // chunk: it lags that much behind, rounded to whole chunks,
                // and the rings keep what the lag and `behind` span.
                const qint64 newLag = roundUp(layerAhead, kChunk);
                const qint64 newRing = roundUp(newLag + kChunk + layerBehind, kChunk);
                std::size_t ringCells = 0;
                for (int i = 0; i < j; ++i)
                    for (const Node& n : nodes[std::size_t(i)])
                        ringCells += stored(n, newRing);
                if (ringCells > kMaxRingCells)
                    break;
                ahead = layerAhead;
                behind = layerBehind;
                lag = newLag;
                ring = newRing;
            }
            depth = j + 1;
            if (!allDense || t + depth == rules.coups || depth == kMaxDepth || layerNodes.size() > kOrderedRows)
                break;
            // What each row keeps for the next coup: the target, the
            // stop-loss, then ruin before the next bet cut it.
            bool any = false;
            for (Node& n : layerNodes) {
                n.keepHi = std::min(n.hi, targetAt);
                n.keepLo = std::max(n.lo, stopAt + 1);
                if (n.keepLo >= n.keepHi)
                    continue;
                // A state is prepared only once a row of it goes on to a bet.
                prepare(n.state);
                if (info.size() > kMaxStatesMet)
                    return tooLarge("system states met", kMaxStatesMet);
                n.keepLo = std::max(n.keepLo, affords(n.state));
                any |= n.keepLo < n.keepHi;
            }
            if (!any)
                break;
        }

        // Room for the cells: the last coup's rows in the next block of
        // rows, the others' in rings.
        const std::vector<Node>& lastNodes = nodes[std::size_t(depth) - 1];
        std::size_t denseCells = 0;
        for (const Node& n : lastNodes)
            if (n.dense)
                denseCells += std::size_t(n.hi - n.lo);
        growWithout(nextGen.dense, denseCells, kMaxCells);
        nextGen.sparse.clear();
        nextGen.at.clear();
        std::size_t ringCells = 0;
        for (int j = 0; j + 1 < depth; ++j)
            for (const Node& n : nodes[std::size_t(j)])
                ringCells += stored(n, ring);
        growWithout(rings, ringCells, kMaxRingCells);
        if (next.size() < info.size())
            next.resize(info.size());

        // The sources of coup j's row n, added to `sources`; whether any is
        // sparse.
        auto addSources = [&](int j, const Node& n) {
            bool anySparse = false;
            const std::vector<Flow>& f = flows[std::size_t(j)];
            for (std::size_t k = n.first; k < n.last; ++k) {
                const qint64 shift = f[k].shift;
                if (j == 0) {
                    const View from(rows[std::size_t(f[k].from)], gen);
                    sources.push_back({ from.p, from.at, from.lo + shift, from.lo + shift + qint64(from.n), shift,
                        from.lo, 0, f[k].chance, from.n, 0 });
                    anySparse |= from.at != nullptr;
                } else {
                    const Node& from = nodes[std::size_t(j) - 1][std::size_t(f[k].source)];
                    const Build& built = layers[std::size_t(j) - 1].builds[std::size_t(f[k].source)];
                    sources.push_back({ built.dst, nullptr, from.keepLo + shift, from.keepHi + shift, shift, built.base,
                        built.ring, f[k].chance, 0, 0 });
                }
            }
            return anySparse;
        };
        // Many rows, as Oscar's grind and Labouchère have (short ones, that
        // share few cells): one coup, each row built on its own as it is met
        // below, without the sweep's bookkeeping.
        const bool rowByRow = depth == 1 && lastNodes.size() > kOrderedRows;
        std::size_t placed = 0, ringPlaced = 0;
        for (int j = 0; j < depth && !rowByRow; ++j) {
            Layer& layer = layers[std::size_t(j)];
            layer.builds.clear();
            layer.next = layer.live = 0;
            layer.lag = j * lag;
            const bool last = j + 1 == depth;
            if (j == 0)
                sources.clear();
            for (const Node& n : nodes[std::size_t(j)]) {
                if (!n.dense)
                    continue;
                const std::size_t first = sources.size();
                const bool anySparse = addSources(j, n);
                Build b {};
                b.lo = n.lo;
                b.hi = n.hi;
                b.skew = skewOf(n.state);
                b.first = first;
                b.count = sources.size() - first;
                b.anySparse = anySparse;
                if (last) {
                    b.dst = nextGen.dense.data() + placed;
                    b.base = n.lo;
                    placed += std::size_t(n.hi - n.lo);
                } else {
                    b.dst = rings.data() + ringPlaced;
                    // A row no wider than a ring is kept whole.
                    const bool wide = n.hi - n.lo > ring + kChunk;
                    b.ring = wide ? ring : 0;
                    b.base = wide ? b.skew : n.lo;
                    b.routed = true;
                    b.targetAt = targetAt;
                    b.stopEnd = stopAt + 1;
                    b.ruinEnd = affords(n.state);
                    ringPlaced += stored(n, ring);
                }
                layer.builds.push_back(b);
            }
        }
        if (!rowByRow) {
            for (int j = 0; j < depth; ++j) {
                Layer& layer = layers[std::size_t(j)];
                layer.byStart.resize(layer.builds.size());
                layer.active.resize(layer.builds.size());
                for (std::size_t i = 0; i < layer.builds.size(); ++i)
                    layer.byStart[i] = i;
                std::sort(layer.byStart.begin(), layer.byStart.end(), [&](std::size_t a, std::size_t b) {
                    const qint64 x = layer.builds[a].lo - layer.builds[a].skew,
                                 y = layer.builds[b].lo - layer.builds[b].skew;
                    return x != y ? x < y : a < b;
                });
            }
            sweep(layers.data(), depth, sources.data(), ends);
        }

        // The coups within the block: what ended in each, and what went on.
        for (int j = 0; j + 1 < depth; ++j) {
            std::size_t cells = 0;
            for (std::size_t k = 0; k < nodes[std::size_t(j)].size(); ++k) {
                const Node& n = nodes[std::size_t(j)][k];
                const Build& b = layers[std::size_t(j)].builds[k];
                cells += std::size_t(n.hi - n.lo);
                reachedTarget += b.target;
                stopped += b.stopped;
                ruined += b.ruined;
            }
            for (std::size_t k = 0; k < nodes[std::size_t(j)].size(); ++k) {
                const Node& n = nodes[std::size_t(j)][k];
                if (n.keepLo < n.keepHi)
                    alive(n.state, laneTotal(layers[std::size_t(j)].builds[k].lanes));
            }
            out.ruinedBy[std::size_t(t + j + 1)] = ruined;
            work += cells;
            out.peakCells = std::max(out.peakCells, cells);
        }

        // The block's last coup: its rows, for the next block.
        nextLive.clear();
        const bool crowded = denseCells > kMaxCells / 4;
        std::size_t cells = 0, built = 0, sparseCells = 0;
        const Layer& lastLayer = layers[std::size_t(depth) - 1];
        const std::vector<Flow>& lastFlows = flows[std::size_t(depth) - 1];
        Build single;
        for (const Node& n : lastNodes) {
            Row& row = next[std::size_t(n.state)];
            row = Row {};
            if (n.dense) {
                if (rowByRow) {
                    sources.clear();
                    single = Build {};
                    single.anySparse = addSources(0, n);
                    single.count = sources.size();
                    single.lo = n.lo;
                    single.hi = n.hi;
                    single.dst = nextGen.dense.data() + placed;
                    single.base = n.lo;
                    placed += std::size_t(n.hi - n.lo);
                    buildRow(single, sources.data(), ends);
                }
                const Build& b = rowByRow ? single : lastLayer.builds[built++];
                row.sum = laneTotal(b.lanes);
                row.lo = n.lo;
                row.offset = std::size_t(b.dst - nextGen.dense.data());
                row.n = std::size_t(n.hi - n.lo);
                // Chances too small for a double leave zeros at the ends.
                std::size_t zeros = 0;
                while (zeros < row.n && b.dst[zeros] == 0)
                    ++zeros;
                dropFront(row, zeros);
                while (row.n > 0 && b.dst[zeros + row.n - 1] == 0)
                    --row.n;
            } else {
                scattered.clear();
                for (std::size_t k = n.first; k < n.last; ++k) {
                    const View from(rows[std::size_t(lastFlows[k].from)], gen);
                    for (std::size_t i = 0; i < from.n; ++i)
                        scattered.emplace_back(from.index(i) + lastFlows[k].shift, lastFlows[k].chance * from.p[i]);
                }
                std::stable_sort(
                    scattered.begin(), scattered.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
                row.sparse = true;
                row.offset = nextGen.sparse.size();
                for (const auto& [at, chance] : scattered) {
                    if (nextGen.at.size() > row.offset && nextGen.at.back() == at)
                        nextGen.sparse.back() += chance;
                    else {
                        nextGen.at.push_back(at);
                        nextGen.sparse.push_back(chance);
                    }
                }
                row.n = nextGen.sparse.size() - row.offset;
                row.sum = sum(nextGen.sparse.data() + row.offset, row.n);
            }
            if (t + depth < rules.coups)
                prune(row, nextGen, t + depth);
            // A dense row that holds mostly zeros (its sources lay far apart,
            // as an odd unit's on Banker do) is kept sparse once the coup's
            // rows span a good part of the bound on cells: only what it holds
            // is carried on and counted, not the span between. (Below that,
            // dense rows are worked faster, zeros and all.)
            if (crowded && !row.sparse && row.n > 64) {
                const double* p = nextGen.dense.data() + row.offset;
                std::size_t held = 0;
                for (std::size_t i = 0; i < row.n; ++i)
                    held += p[i] != 0;
                if (16 * held < row.n) {
                    const std::size_t offset = nextGen.sparse.size();
                    for (std::size_t i = 0; i < row.n; ++i)
                        if (p[i] != 0) {
                            nextGen.at.push_back(row.lo + qint64(i));
                            nextGen.sparse.push_back(p[i]);
                        }
                    row = Row { 0, offset, held, true, row.sum };
                }
            }
            cells += row.n;
            if (row.sparse)
                sparseCells += row.n;
            if (cells > kMaxCells)
                return tooLarge("bankroll cells", kMaxCells);
            if (row.n > 0)
                nextLive.push_back(n.state);
        }
        work += cells;
        if (work > kMaxWork)
            return tooLarge("cell updates", kMaxWork);
        out.peakCells = std::max(out.peakCells, cells);
        for (int id : live)
            rows[std::size_t(id)] = Row {};

        // Ends after the block's last coup: the target, the stop-loss, the
        // last coup of the session.
        t += depth;
        const bool last = t == rules.coups;
        live.clear();
        for (int id : nextLive) {
            Row& row = next[std::size_t(id)];
            const View view(row, nextGen);
            const std::size_t aboveTarget = view.lowerBound(targetAt);
            if (aboveTarget < row.n) {
                const double won = ends.add(view, aboveTarget, row.n);
                reachedTarget += won;
                row.sum = sumAfterCut(row, nextGen, aboveTarget, row.n, won);
                row.n = aboveTarget;
            }
            const std::size_t belowStop = View(row, nextGen).lowerBound(stopAt + 1);
            if (belowStop > 0) {
                const double lost = ends.add(View(row, nextGen), 0, belowStop);
                stopped += lost;
                row.sum = sumAfterCut(row, nextGen, 0, belowStop, lost);
                dropFront(row, belowStop);
            }
            if (last) {
                ends.add(View(row, nextGen), 0, row.n);
                row = Row {};
            }
            if (row.n > 0)
                live.push_back(id);
            else
                row = Row {};
        }
        if (ends.cells() > kMaxCells)
            return tooLarge("bankroll cells", kMaxCells);
        // The bounds foreseen: the work still to come is at least the cells
        // held now for every coup left while they do not shrink, as they do
        // not in a session too large. The live states of Oscar's grind and
        // Labouchère multiply coup by coup: from the 12th coup on, their
        // growth since half as many coups were played, carried on to the
        // session's end, tells a session that will pass the bound on states
        // within milliseconds, not seconds.
        liveAt[std::size_t(t)] = live.size();
        sparseAt[std::size_t(t)] = sparseCells;
        cellsAt[std::size_t(t)] = cells;
        for (int id : live) {
            prepare(id); // as the next block would
            betAt[std::size_t(t)] = std::max(betAt[std::size_t(t)], std::size_t(info[std::size_t(id)].bet.amount));
        }
        out.states = std::max(out.states, live.size());
        if (live.size() > kMaxStates)
            return tooLarge("system states", kMaxStates);
        if (t < rules.coups) {
            const std::uint64_t ahead = std::uint64_t(cells) * std::uint64_t(rules.coups - t);
            if (work + ahead > kMaxWork)
                return tooLarge("cell updates", kMaxWork,
                    QStringLiteral(" (%1 cells a coup at coup %2, %3 coups to go)")
                        .arg(cells)
                        .arg(t)
                        .arg(rules.coups - t));
            // The same for the cells of sparse rows, whose bankrolls lie far
            // apart and multiply as states do (dense rows widen, then stop).
            auto foresee = [&](const std::vector<std::size_t>& at, std::size_t least, std::size_t limit,
                               const char* what) -> bool {
                const std::size_t now = at[std::size_t(t)];
                const double power = growthPower(at, t, double(least));
                if (t < 12 || power <= 0)
                    return false;
                if (double(now) * std::pow(double(rules.coups) / double(t), power) <= double(limit))
                    return false;
                tooLarge(what, limit,
                    QStringLiteral(" (%1 at coup %2, growing as the coups to the power %3)")
                        .arg(now)
                        .arg(t)
                        .arg(power, 0, 'f', 1));
                return true;
            };
            if (foresee(liveAt, 8, kMaxStates, "system states")
                || foresee(sparseAt, std::size_t(1) << 13, kMaxCells, "bankroll cells"))
                return std::nullopt;
            // And the work, from the 48th coup on, once the cells a coup
            // holds would make up a sixteenth of its bound over the coups
            // left: a session whose rows keep widening is refused some
            // milliseconds in, not once the cells it holds pass the bound
            // (seconds in). They widen as the bets climb, up to the coup
            // where the largest bet, climbing as it has since half as many
            // coups, would pass the table maximum (where a progression
            // starts over). As this is a forecast, only at four times the
            // bound. Not without pruning, whose rows stop widening only where
            // their chances pass below what a double holds, as no forecast
            // can tell: there the bound itself refuses.
            if (pruning > 0 && t >= 48 && cells * std::uint64_t(rules.coups - t) >= kMaxWork / 16) {
                const double power = growthPower(cellsAt, t);
                const auto [half, betThen] = recordAt(betAt, t / 2);
                const double betNow = double(betAt[std::size_t(t)]);
                const double climb = half < t ? (betNow - betThen) / double(t - half) : 0;
                const double grows = climb > 0 ? t + (double(system.maxBet()) - betNow) / climb : t;
                if (double(work) + foreseenWork(cellsAt, t, power, grows, rules.coups) > 4.0 * double(kMaxWork))
                    return tooLarge("cell updates", kMaxWork,
                        QStringLiteral(" (%1 cells a coup at coup %2, growing as the coups to the power %3)")
                            .arg(cells)
                            .arg(t)
                            .arg(power, 0, 'f', 1));
            }
        }
        std::swap(rows, next);
        std::swap(gen, nextGen);
        if (rows.size() < next.size())
            rows.resize(next.size());
        out.coupsDone = t;
        if (progress)
            *progress += depth;
    }
    for (std::size_t t = 1; t < out.ruinedBy.size(); ++t)
        out.ruinedBy[t] = std::max(out.ruinedBy[t], out.ruinedBy[t - 1]);
    out.ruinedBy.back() = ruined;

    for (const auto& [number, page] : ends.pages)
        for (std::size_t i = 0; i < page.size(); ++i)
            if (page[i] > 0)
                out.distribution.emplace_back((number * Ends::kPage + qint64(i)) * g, page[i]);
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
    out.leftOut = left.mass;
    out.pruning = pruning;
    out.bound = left.bounds(f, out.distribution, odds, system);
    return out;
}

} // namespace strategy
