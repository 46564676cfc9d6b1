#pragma once
// The exact distribution of a session's end for coups dealt independently at
// fixed odds: a dynamic programme over (coup, system state, bankroll), not a
// sample. Bankrolls sit on the lattice of amounts a session can reach (the
// unit, or half of it when Banker's six pays half), one dense row of chances
// per system state, so a coup is a few shifted additions of rows; a sweep
// across the bankrolls works out several coups at once, each reading the one
// before it from the cache rather than from memory.
#include "figures.h"
#include "session.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <optional>

namespace strategy {

struct ExactResult {
    Figures figures;
    // Chance of every net the session can end with, in increasing net.
    std::vector<std::pair<qint64, double>> distribution;
    // [t]: chance that the session is ruined before its coup t + 1 could be
    // bet (so [0] is the chance of not affording the first bet).
    std::vector<double> ruinedBy;
    std::size_t peakCells = 0; // the most bankroll cells held at once
    std::size_t states = 0; // system states met
    int coupsDone = 0; // coups worked out
    // Stopped on request before its end: nothing above but the counts is
    // worked out (no figures, no distribution).
    bool cancelled = false;
};

class ExactEvaluation {
public:
    // Bounds on what one evaluation holds: 8,388,608 bankroll cells in a
    // coup (8 bytes each, 16 in the sparse rows of Labouchère's kind; two
    // coups are held, and the distribution of ends), 262,144 system states
    // with their moves, and the rings of a sweep (8 MiB), under 1 GiB in all.
    // A session that needs more is refused with the reason.
    static constexpr std::size_t kMaxCells = std::size_t(1) << 23;
    static constexpr std::size_t kMaxStates = std::size_t(1) << 18;
    // And on its time, counted in cells worked (a few seconds of one core
    // here), not in seconds, so that every machine refuses the same sessions.
    static constexpr std::uint64_t kMaxWork = std::uint64_t(1) << 32;
    // Coups one sweep works out at most.
    static constexpr int kCoupsPerSweep = 6;

    // `progress`, when given, counts the coups done. `cancel`, when given,
    // is read before every sweep (so at least every kCoupsPerSweep coups, a
    // few milliseconds apart at most within the bounds): once it is set the
    // evaluation stops there and returns a result marked cancelled, with no
    // figures.
    static std::optional<ExactResult> run(const System& system, const SessionRules& rules, const CoupOdds& odds,
        QString& error, std::atomic<std::int64_t>* progress = nullptr, const std::atomic<bool>* cancel = nullptr);

    // The step between the amounts a session's bankroll can take.
    static qint64 lattice(const System& system);
};

} // namespace strategy
