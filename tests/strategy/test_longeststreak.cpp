// The longest streak against a count over every sequence of results.
#include "strategy/longeststreak.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace strategy;
using Area = System::Area;

TEST(LongestStreak, EqualsACountOverEverySequence)
{
    const CoupOdds odds = CoupOdds::fullShoe();
    // 0 player, 1 banker (either kind), 2 tie.
    const double chance[3] = { odds.player, odds.banker + odds.super6, odds.tie };
    for (Area side : { Area::Player, Area::Banker, Area::Tie })
        for (int n : { 1, 2, 5, 10 }) {
            const int mine = side == Area::Player ? 0 : side == Area::Banker ? 1 : 2;
            std::vector<double> brute(std::size_t(n) + 1, 0.0);
            int sequences = 1;
            for (int i = 0; i < n; ++i)
                sequences *= 3;
            for (int code = 0; code < sequences; ++code) {
                double p = 1;
                int run = 0, longest = 0;
                for (int i = 0, c = code; i < n; ++i, c /= 3) {
                    const int r = c % 3;
                    p *= chance[r];
                    if (r == mine)
                        longest = std::max(longest, ++run);
                    else if (r != 2 || side == Area::Tie)
                        run = 0; // a tie leaves a Player or Banker run as it is
                }
                brute[std::size_t(longest)] += p;
            }
            const std::vector<double> exact = LongestStreak::distribution(side, n, odds);
            SCOPED_TRACE(std::string(System::areaName(side)) + " in " + std::to_string(n));
            ASSERT_LE(exact.size(), brute.size());
            for (std::size_t k = 0; k < brute.size(); ++k)
                EXPECT_NEAR(k < exact.size() ? exact[k] : 0.0, brute[k], 1e-12) << k;
        }
}

TEST(LongestStreak, KeepsTheDigitsOfRareStreaks)
{
    // Ten ties in ten coups: t^10, some 6e-11, read straight from its own sum.
    const CoupOdds odds = CoupOdds::fullShoe();
    const std::vector<double> atLeast = LongestStreak::atLeast(Area::Tie, 10, odds);
    ASSERT_EQ(atLeast.size(), 11u);
    EXPECT_NEAR(atLeast[10] / std::pow(odds.tie, 10), 1.0, 1e-12);
    EXPECT_EQ(atLeast[0], 1.0);
}
