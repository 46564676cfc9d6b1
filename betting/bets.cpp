#include "bets.h"

namespace betting {

bool chipAccepted(bool bettingOpen, int mybet, int mycash, int stake, int limit, int minbet)
{
    if (!bettingOpen)
        return false;
    if (mybet > mycash)
        return false;
    const qint64 after = qint64(stake) + mybet;
    if (after > limit)
        return false;
    if (after < minbet)
        return false;
    return true;
}

bool rechargeDue(const Stakes& stakes, int mycash, int maxbet3)
{
    const qint64 holding = stakes.total() + mycash;
    if (holding >= maxbet3)
        return false;
    return mycash < maxbet3;
}

} // namespace betting
