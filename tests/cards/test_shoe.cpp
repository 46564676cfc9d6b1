/*
 * Checks building a shoe from a seeded generator, the fairness of the shuffle, and the burn and
 * trim before play. Each test seeds its own generator, so its results repeat from run to run.
 */
#include "cards/cardcode.h"
#include "cards/shoe.h"

#include <gtest/gtest.h>
#include <map>

using namespace cards;

TEST(Shoe, HoldsEightOfEachCodeAndFollowsTheSeed)
{
    Rng rng(42);
    int steps = 0;
    const std::vector<int> shoe = buildShoe(rng, [&] { ++steps; });
    ASSERT_EQ(shoe.size(), 416u);
    std::map<int, int> count;
    for (int c : shoe)
        ++count[c];
    EXPECT_EQ(count.size(), 52u);
    for (const auto& [code, n] : count)
        EXPECT_EQ(n, 8) << code;
    EXPECT_GT(steps, 4 * 416); // the window yields after every move

    Rng again(42), other(43);
    // This shoe is built without a callback, so equality also shows that the callback does not
    // disturb the draws.
    EXPECT_EQ(buildShoe(again), shoe);
    EXPECT_NE(buildShoe(other), shoe);
}

// Every code should open the shoe about equally often; a shuffle that reuses
// one seed for many draws fails this badly.
TEST(Shoe, FirstCardIsUniform)
{
    Rng rng(7);
    std::map<int, int> first;
    const int shoes = 5200;
    for (int i = 0; i < shoes; ++i)
        ++first[buildShoe(rng).front()];
    ASSERT_EQ(first.size(), 52u);
    // Each code should open 100 of the 5,200 shoes; one that opens 110 adds 10 × 10 / 100 = 1 to
    // the sum.
    double chi = 0;
    const double expected = shoes / 52.0;
    for (const auto& [code, n] : first)
        chi += (n - expected) * (n - expected) / expected;
    EXPECT_LT(chi, 95.0); // 51 degrees of freedom, p < 0.0002
}

TEST(Shoe, BurnFollowsTheFirstCardAndTrimsOneToNine)
{
    struct Case {
        int first, removedFront;
    };
    // The count includes the first card itself: an ace burns one more, making 2, and a ten or
    // court card burns ten more, making 11.
    const Case cases[] = { { 11, 2 }, { 19, 10 }, { 10, 11 }, { 101, 11 }, { 302, 11 }, { 15, 6 } };
    Rng rng(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        std::vector<int> shoe = buildShoe(rng);
        shoe.insert(shoe.begin(), c.first);
        // Dropping the last card makes up for the inserted one and keeps the size at 416.
        shoe.pop_back();
        const std::vector<int> before = shoe;
        const BurnResult r = burnAndTrim(shoe, rng);
        EXPECT_EQ(r.first, c.first);
        EXPECT_EQ(int(r.burned.size()) + 1, c.removedFront);
        EXPECT_GE(r.trimmed, 1);
        EXPECT_LE(r.trimmed, 9);
        EXPECT_EQ(int(shoe.size()), 416 - c.removedFront - r.trimmed);
        EXPECT_TRUE(std::equal(shoe.begin(), shoe.end(), before.begin() + c.removedFront));
    }
    std::map<int, int> trims;
    for (int i = 0; i < 2000; ++i)
        ++trims[drawTrim(rng)];
    EXPECT_EQ(trims.size(), 9u);
    EXPECT_EQ(trims.begin()->first, 1);
    EXPECT_EQ(trims.rbegin()->first, 9);
}

TEST(Shoe, SizeAfterBurnStaysInRange)
{
    Rng rng(99);
    for (int i = 0; i < 300; ++i) {
        std::vector<int> shoe = buildShoe(rng);
        burnAndTrim(shoe, rng);
        // At most 11 + 9 cards go, leaving 396, and at least 2 + 1, leaving 413.
        EXPECT_GE(shoe.size(), 396u);
        EXPECT_LE(shoe.size(), 413u);
    }
}
