#pragma once
// What one shoe has produced so far, counted from its settled coups.
#include "historyrecord.h"

namespace analysis {

struct ShoeStats {
    int coups = 0;
    // Banker counts every banker win, Super 6 those won on six (as the odds
    // count them), so player + banker + tie = coups.
    int player = 0, banker = 0, tie = 0, super6 = 0;
    int playerPairs = 0, bankerPairs = 0;
    // Coups in which either hand's first two cards make 8 or 9.
    int naturals = 0;

    void add(const HistoryRecord& coup);
    bool operator==(const ShoeStats&) const = default;
};

} // namespace analysis
