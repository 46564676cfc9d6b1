#pragma once
// What sampled sessions add up to, kept as exact whole numbers so that the
// tallies of shards add up to the tally of the whole run, bit for bit, and
// every figure follows from the tally alone.
#include "figures.h"
#include "plan.h"
#include "session.h"

#include <QString>
#include <cstdint>
#include <map>
#include <optional>

namespace strategy {

struct SampleTally {
    using Wide = __int128; // sums of squares of amounts over many sessions

    std::int64_t sessions = 0, coups = 0, shoes = 0;
    std::int64_t ruined = 0, targets = 0, stops = 0;
    std::array<Wide, 3> wagered {}; // on Player, Banker, Tie
    Wide wageredSquares = 0, netTimesWagered = 0;
    std::map<qint64, std::int64_t> nets; // sessions ending with each net

    void add(const Session& session, int shoesDealt);
    void merge(const SampleTally& other);

    // The figures, their standard errors (the percentiles and the house
    // edge get none: left 0) — for the areas' edges at `odds`.
    Figures figures(const CoupOdds& odds) const;
    Figures standardErrors(const CoupOdds& odds) const;

    // Why this tally cannot be what sessions of `plan` added up to (a count
    // above the sessions, outcomes that add up to more than were played,
    // more staked than the table allows), or nothing when it can be.
    std::optional<QString> inconsistency(const Plan& plan) const;
    // Why the nets cannot be those of sessions of `plan` (a net no session
    // can end on, fewer nets at the target, the stop-loss or near ruin than
    // sessions said to end there), or nothing when they can be.
    std::optional<QString> netsInconsistency(const Plan& plan) const;
    // The most a session of `plan` can win: every coup won at the largest
    // stake the system names, on the area it plays that pays the most.
    static Wide largestNet(const Plan& plan);

    bool operator==(const SampleTally&) const = default;

    static QString decimal(Wide v);
    static std::optional<Wide> wideNamed(const QString& digits);
};

} // namespace strategy
