#pragma once
// The exact distribution of the longest streak of one side in a number of
// independent coups. A Player or Banker streak is a run of wins of that side
// in which ties neither count nor break the run, as the big road draws a
// column; a Tie streak is a run of ties in a row.
#include "figures.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace strategy {

class LongestStreak {
public:
    // [k]: chance that the longest streak is exactly k, for k = 0 … the
    // longest whose chance is not below 1e-300 (longer ones are left out).
    static std::vector<double> distribution(System::Area side, int coups, const CoupOdds& odds);
    // [k]: chance that the longest streak is k or more, same length.
    // `progress`, when given, counts the lengths worked out.
    static std::vector<double> atLeast(
        System::Area side, int coups, const CoupOdds& odds, std::atomic<std::int64_t>* progress = nullptr);
};

} // namespace strategy
