#pragma once
// The figures the session chart shows, derived from the history: the
// bankroll after every coup and the result of every shoe.
#include "historyrecord.h"
#include "shoestats.h"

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
    // Bankroll after each coup, oldest first, across shoes and restarts.
    std::vector<int> bankroll;
    // One entry per run of consecutive coups with the same shoe number, oldest
    // first; the last one is the shoe in play when its number is the table's.
    // The table numbers each new shoe one above the last number in the
    // history, so a shoe played over several runs of the program stays one.
    std::vector<Shoe> shoes;

    static SessionSummary of(std::span<const HistoryRecord> records);
    // The next coup, oldest first.
    void add(const HistoryRecord& record);
};

} // namespace analysis
