/*
 * Pure checks on stakes and bankroll that change nothing themselves.
 */
#include "bets.h"

namespace betting {

bool chipAccepted(bool bettingOpen, int chip, int bankroll, int stake, int limit, int minimum)
{
    if (!bettingOpen)
        return false;
    if (chip > bankroll)
        return false;
    const qint64 after = qint64(stake) + chip;
    if (after > limit)
        return false;
    // The minimum applies to the new sum: with a minimum of 5,000, a 1,000 chip is refused first
    // but accepted on 5,000.
    if (after < minimum)
        return false;
    return true;
}

bool rechargeDue(const Stakes& stakes, int bankroll, int rechargeLevel)
{
    const qint64 holding = stakes.total() + bankroll;
    if (holding >= rechargeLevel)
        return false;
    return bankroll < rechargeLevel;
}

} // namespace betting
