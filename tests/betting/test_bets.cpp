/*
 * Pins down two yes-or-no rules of the table: whether a chip may go on an area, and whether the
 * player's money is due a recharge. Both depend only on the amounts passed in, so each case stands
 * alone.
 */
#include "betting/bets.h"

#include <gtest/gtest.h>

using namespace betting;

TEST(ChipPlacement, TestsInOrder)
{
    struct Case {
        const char* name;
        bool open;
        int chip, bankroll, stake, limit, minimum;
        bool accepted;
    };
    // Limit and minimum are held against the stake with the chip added: 990,000 + 10,000 just
    // meets a limit of 1,000,000, and 4,000 + 1,000 just meets a minimum of 5,000.
    const Case cases[] = {
        { "betting closed", false, 1000, 100000, 0, 1000000, 1000, false },
        { "chip above the bankroll", true, 10000, 5000, 0, 1000000, 1000, false },
        { "chip equal to the bankroll", true, 5000, 5000, 0, 1000000, 1000, true },
        { "exactly the limit", true, 10000, 100000, 990000, 1000000, 1000, true },
        { "over the limit", true, 100000, 1000000, 990000, 1000000, 1000, false },
        { "ten million on default limits", true, 10000000, 2000000000, 0, 1000000, 1000, false },
        { "under the minimum on an empty area", true, 1000, 100000, 0, 1000000, 5000, false },
        { "small chip once the area holds enough", true, 1000, 100000, 10000, 1000000, 5000, true },
        { "small chip just reaching the minimum", true, 1000, 100000, 4000, 1000000, 5000, true },
        { "no chip chosen", true, 0, 100000, 0, 1000000, 1000, false },
        { "huge stake does not wrap", true, 2147483647, 2147483647, 2147483647, 2147483647, 0, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(chipAccepted(c.open, c.chip, c.bankroll, c.stake, c.limit, c.minimum), c.accepted) << c.name;
}

TEST(Recharge, DueOnlyBelowTheLevel)
{
    Stakes none;
    EXPECT_TRUE(rechargeDue(none, 0, 10000000));
    Stakes both;
    both.banker = 1000000;
    both.player = 1000000;
    EXPECT_FALSE(rechargeDue(both, 9000000, 10000000)); // holding 11,000,000
    Stakes player;
    player.player = 500000;
    EXPECT_TRUE(rechargeDue(player, 0, 10000000));
    // With a level of 0 nothing is due, because holding 0 is not below it.
    EXPECT_FALSE(rechargeDue(none, 0, 0));
}
