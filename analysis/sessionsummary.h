#pragma once
// The figures the session chart shows, derived from the history: the
// bankroll after every coup, where it moved by anything but a coup (a
// recharge), and the result of every shoe.
#include "historyrecord.h"
#include "shoestats.h"

#include <cstdint>
#include <span>
#include <vector>

namespace analysis {

struct SessionSummary {
    struct Shoe {
        int number = 0; // the records' shoe number
        qint64 net = 0; // sum of the coups' net results
        int bankrollAfter = 0; // after its last coup
        ShoeStats stats;
    };
    // Money that came or went between two coups without being won or lost:
    // a recharge (amount > 0), or a new game or a bankroll that could not be
    // read starting lower (amount < 0). The chart marks these instead of
    // drawing them as a coup's result.
    struct Jump {
        std::uint32_t coup = 0; // index in `bankroll` of the coup that followed it
        qint64 amount = 0;
        bool operator==(const Jump&) const = default;
    };

    // Bankroll after each coup, oldest first, across shoes and restarts: the
    // one figure kept for every coup (4 bytes), since the history may hold
    // about 100,000 coups and the table keeps this for the whole run.
    std::vector<int> bankroll;
    // Rare, so kept apart rather than as a field of every coup.
    std::vector<Jump> jumps;
    // One entry per run of consecutive coups with the same shoe number, oldest
    // first; the last one is the shoe in play when its number is the table's.
    // The table numbers each new shoe one above the last number in the
    // history, so a shoe played over several runs of the program stays one.
    std::vector<Shoe> shoes;
    // The first coup with a stake (bankroll.size() while none had one): the
    // chart starts there, so that coups watched before any money was on the
    // table (a first run starts at a bankroll of 0) do not set its scale.
    std::size_t firstStake = 0;
    // The bankroll just before the stakes of that coup (after any recharge).
    qint64 startBankroll = 0;
    // Everything won less everything lost, over every coup: the session's net,
    // recharges left out. Coups before the first stake add nothing to it.
    qint64 net = 0;

    static SessionSummary of(std::span<const HistoryRecord> records);
    // The next coup, oldest first.
    void add(const HistoryRecord& record);
    bool hasStake() const { return firstStake < bankroll.size(); }
    // Index in `bankroll` of the first coup of each shoe, in the order of `shoes`.
    std::vector<std::size_t> shoeStarts() const;
};

} // namespace analysis
