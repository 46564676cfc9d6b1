#include "longeststreak.h"

namespace strategy {

std::vector<double> LongestStreak::atLeast(
    System::Area side, int coups, const CoupOdds& odds, std::atomic<std::int64_t>* progress)
{
    // Chances that a coup extends the run, leaves it as it is, or breaks it.
    double extend = odds.tie, keep = 0;
    if (side == System::Area::Player)
        extend = odds.player, keep = odds.tie;
    else if (side == System::Area::Banker)
        extend = odds.banker + odds.super6, keep = odds.tie;
    const double breaks = 1 - extend - keep;

    std::vector<double> out { 1.0 };
    std::vector<double> run;
    for (int k = 1; k <= coups; ++k) {
        // The current run's length while no run has reached k; the chance of
        // reaching it is summed as it happens, not taken as 1 less the rest,
        // so a tiny chance keeps its digits.
        run.assign(std::size_t(k), 0.0);
        run[0] = 1;
        double reached = 0;
        for (int n = 0; n < coups; ++n) {
            reached += extend * run[std::size_t(k - 1)];
            double alive = 0;
            for (double v : run)
                alive += v;
            // In place from the longest run down: each length takes from the one below.
            for (int r = k - 1; r >= 1; --r)
                run[std::size_t(r)] = extend * run[std::size_t(r - 1)] + keep * run[std::size_t(r)];
            run[0] = breaks * alive + keep * run[0];
        }
        if (reached < 1e-300)
            break;
        out.push_back(reached);
        if (progress)
            ++*progress;
    }
    return out;
}

std::vector<double> LongestStreak::distribution(System::Area side, int coups, const CoupOdds& odds)
{
    const std::vector<double> least = atLeast(side, coups, odds);
    std::vector<double> out(least.size());
    for (std::size_t k = 0; k < least.size(); ++k)
        out[k] = least[k] - (k + 1 < least.size() ? least[k + 1] : 0.0);
    return out;
}

} // namespace strategy
