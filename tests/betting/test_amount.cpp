/*
 * Checks how money amounts become grouped text and how 64-bit sums are brought into the 32-bit
 * range.
 */
#include "betting/amount.h"

#include <gtest/gtest.h>
#include <limits>

using betting::amountText;

TEST(AmountText, GroupsByThreesWithSign)
{
    // The lowest qint64 is a case of its own: its magnitude does not fit a qint64, so plain
    // negation would overflow.
    const std::pair<qint64, const char*> cases[] = {
        { 0, "0" },
        { 5, "5" },
        { 999, "999" },
        { 1000, "1,000" },
        { -25000, "-25,000" },
        { 10000000, "10,000,000" },
        { -5, "-5" },
        { 2147483647, "2,147,483,647" },
        { -2147483648LL, "-2,147,483,648" },
        { std::numeric_limits<qint64>::min(), "-9,223,372,036,854,775,808" },
    };
    for (const auto& [v, text] : cases)
        EXPECT_EQ(amountText(v), QString::fromUtf8(text)) << v;
}

TEST(AmountText, SaturatesAtThe32BitRange)
{
    EXPECT_EQ(betting::saturate(3000000000LL), 2147483647);
    EXPECT_EQ(betting::saturate(-3000000000LL), -2147483647 - 1);
    EXPECT_EQ(betting::saturate(12), 12);
}
