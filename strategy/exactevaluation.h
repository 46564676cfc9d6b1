#pragma once
// The exact distribution of a session's end for coups dealt independently at
// fixed odds: a dynamic programme over (coup, system state, bankroll), not a
// sample. Bankrolls sit on the lattice of amounts a session can reach (the
// unit, or half of it when Banker's six pays half), one dense row of chances
// per system state, so a coup is a few shifted additions of rows.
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
};

class ExactEvaluation {
public:
    // Bounds on what one evaluation holds: chances of 8 bytes in two
    // generations, at most 256 MiB, and the system states with their moves.
    // A session that needs more is refused with the reason.
    static constexpr std::size_t kMaxCells = std::size_t(1) << 23;
    static constexpr std::size_t kMaxStates = std::size_t(1) << 18;
    // And on its time, counted in cells worked (about 10 s of one core here),
    // not in seconds, so that every machine refuses the same sessions.
    static constexpr std::uint64_t kMaxWork = std::uint64_t(1) << 32;

    // `progress`, when given, counts the coups done.
    static std::optional<ExactResult> run(const System& system, const SessionRules& rules, const CoupOdds& odds,
        QString& error, std::atomic<std::int64_t>* progress = nullptr);

    // The step between the amounts a session's bankroll can take.
    static qint64 lattice(const System& system);
};

} // namespace strategy
