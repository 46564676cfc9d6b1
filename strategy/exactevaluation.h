#pragma once
// The exact distribution of a session's end for coups dealt independently at
// fixed odds: a dynamic programme over (coup, system state, bankroll), not a
// sample. Bankrolls sit on the lattice of amounts a session can reach (the
// unit, or half of it when Banker's six pays half), one dense row of chances
// per system state, so a coup is a few shifted additions of rows; a sweep
// across the bankrolls works out several coups at once, each reading the one
// before it from the cache rather than from memory.
//
// By default the engine leaves out the chances too small to matter (see
// ExactOptions): every figure then comes with a bound, and the true figure
// lies within the figure plus or minus its bound.
#include "core/result.h"
#include "figures.h"
#include "session.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <optional>

namespace strategy {

struct ExactOptions {
    // The chance a row of bankrolls may lose at each of its two ends after
    // every block of coups (see ExactEvaluation::kPruning); 0 keeps every
    // chance, and every bound is 0.
    double pruning;
};

struct ExactResult {
    Figures figures;
    // Each figure's bound: the true figure lies within figures ± bound, for
    // the chance left out could have gone nowhere else. All 0 when nothing
    // was left out. The bound covers what pruning leaves out; the rounding of
    // the double arithmetic, some 1e-14 of a figure, is the unpruned
    // engine's as well.
    Figures bound;
    // The chance left out in all, and the engine's setting it came from.
    double leftOut = 0;
    double pruning = 0;
    // Chance of every net the session can end with, in increasing net.
    std::vector<std::pair<qint64, double>> distribution;
    // [t]: chance that the session is ruined before its coup t + 1 could be
    // bet (so [0] is the chance of not affording the first bet).
    std::vector<double> ruinedBy;
    std::size_t peakCells = 0; // the most bankroll cells held at once
    std::size_t states = 0; // the most system states live at once
    int coupsDone = 0; // coups worked out
    // Stopped on request before its end: nothing above but the counts is
    // worked out (no figures, no distribution).
    bool cancelled = false;
};

class ExactEvaluation {
public:
    // Bounds on what one evaluation holds, counted on what it keeps (after
    // pruning), not on what the rows could span: 8,388,608 bankroll cells
    // live in a coup (8 bytes each, 16 in sparse rows; two coups are held,
    // and the distribution of ends), 262,144 system states with a bet before
    // them, and the rings of a sweep (8 MiB), under 1 GiB in all. A session
    // that needs more is refused with the reason.
    static constexpr std::size_t kMaxCells = std::size_t(1) << 23;
    static constexpr std::size_t kMaxStates = std::size_t(1) << 18;
    // And on its time, counted in cells worked (a few seconds of one core
    // here), not in seconds, so that every machine refuses the same sessions.
    // The work still to come is foreseen from the cells a coup holds, so that
    // a session bound to pass the bound is refused when that is known rather
    // than when it has done that much work.
    static constexpr std::uint64_t kMaxWork = std::uint64_t(1) << 32;
    // Coups one sweep works out at most.
    static constexpr int kCoupsPerSweep = 6;
    // The default pruning: small enough that every bound of the lab's
    // sessions (1,000 coups from 10,000 units at the table limits) stays
    // below 1e-12 of its scale (the unit for amounts, 1 for chances).
    static constexpr double kPruning = 1e-24;

    // `progress`, when given, counts the coups done. `cancel`, when given,
    // is read before every sweep (so at least every kCoupsPerSweep coups, a
    // few milliseconds apart at most within the bounds): once it is set the
    // evaluation stops there and returns a result marked cancelled, with no
    // figures.
    // A session the engine would not finish within its limits is refused,
    // the result saying why.
    static core::Result<ExactResult> run(const System& system, const SessionRules& rules, const CoupOdds& odds,
        std::atomic<std::int64_t>* progress = nullptr, const std::atomic<bool>* cancel = nullptr,
        const ExactOptions& options = { kPruning });

    // The step between the amounts a session's bankroll can take.
    static qint64 lattice(const System& system);

private:
    static std::optional<ExactResult> evaluate(const System& system, const SessionRules& rules, const CoupOdds& odds,
        QString& refusal, std::atomic<std::int64_t>* progress, const std::atomic<bool>* cancel,
        const ExactOptions& options);
};

} // namespace strategy
