#pragma once
// The count of the round loop: what each second of it does. Betting runs
// for the betting time; then the dealing countdown gives each step of the
// coup its second (the deal at 14, the opening cards turned at 11, the third
// cards shown at 10 and 6 and turned at 8 and 5, the settlement at 3) and
// betting opens again at 0. Each step is marked as it runs, so a second that
// comes again (the loop waited meanwhile) never runs a step twice.
#include "state.h"

#include <QString>

namespace table {

// The status line while bets are open.
inline const QString kBettingStatus = QStringLiteral("배팅타임- 배팅하세요!");

// Counts one second of the loop: the countdown, the marker, whether betting
// is open and the status line. Says which step is due now, if any, for the
// table to run: BetsClosed, TableCleared, BettingReopened, Settled,
// DealingReset, Dealt, OpeningCardsTurned, PlayerThirdShown,
// PlayerThirdTurned, BankerThirdShown or BankerThirdTurned.
Marker countSecond(RoundState& round);

// 배팅 마감: ends betting at once, as if its countdown had run out at this
// second; the next second starts the deal.
void closeBettingNow(RoundState& round);

} // namespace table
