#include "roundloop.h"

namespace table {

Marker countSecond(RoundState& r)
{
    const int i = r.countdown - 1;
    r.countdown = i;
    const int s = r.bettingTime;
    if (r.bettingOpen) {
        r.status = kBettingStatus;
        if (i < 1 && r.marker != Marker::BetsClosed) {
            closeBettingNow(r);
            return Marker::BetsClosed;
        }
        if (i == s - 1 && r.marker != Marker::TableCleared) {
            // The first second of betting clears the last coup's cards.
            r.marker = Marker::TableCleared;
            return Marker::TableCleared;
        }
        return Marker::None;
    }
    // The first row whose condition holds and whose marker differs from the
    // last one runs.
    struct Row {
        bool condition;
        Marker marker;
    };
    const Row rows[9] = { { i < 1, Marker::BettingReopened }, { i < 4, Marker::Settled },
        { i == s - 1, Marker::DealingReset }, { i == 14, Marker::Dealt }, { i == 11, Marker::OpeningCardsTurned },
        { i == 10, Marker::PlayerThirdShown }, { i == 8, Marker::PlayerThirdTurned },
        { i == 6, Marker::BankerThirdShown }, { i == 5, Marker::BankerThirdTurned } };
    for (const Row& row : rows) {
        if (!row.condition || row.marker == r.marker)
            continue;
        r.marker = row.marker;
        if (row.marker == Marker::BettingReopened) {
            r.countdown = s;
            r.bettingOpen = true;
        } else if (row.marker == Marker::DealingReset) {
            // The dealing countdown starts from 15 whatever the betting time.
            r.countdown = 15;
            r.status.clear();
        }
        return row.marker;
    }
    return Marker::None;
}

void closeBettingNow(RoundState& r)
{
    r.marker = Marker::BetsClosed;
    r.countdown = r.bettingTime;
    r.bettingOpen = false;
}

} // namespace table
