#pragma once
// How the analysis writes its bets and shares.
#include <QString>

namespace lab {

// Korean names of the seven bets, in the order of analysis::Odds::Bet.
QString betName(int bet);
// "1.24%": a share as a percentage with two decimals.
QString percent(double share);

} // namespace lab
