/*
 * Tallies settled coups one at a time into a shoe's running counters, from the result letter and
 * the cards dealt.
 */
#include "shoestats.h"

#include "betting/settlement.h"
#include "cards/cardcode.h"

namespace analysis {

void ShoeStats::add(const HistoryRecord& coup)
{
    ++coups;
    switch (coup.result) {
    case 'P':
        ++player;
        break;
    case 'S':
        ++super6;
        [[fallthrough]];
    case 'B':
        ++banker;
        break;
    default:
        ++tie;
        break;
    }
    // Slots 0 and 1 are the player's first two cards, 3 and 4 the banker's. Two naturals in one
    // coup still count once.
    const auto& c = coup.cards;
    playerPairs += betting::isPair(c[0], c[1]);
    bankerPairs += betting::isPair(c[3], c[4]);
    const std::span<const int> slots(c);
    naturals += cards::handTotal(slots.first(2)) >= 8 || cards::handTotal(slots.subspan(3, 2)) >= 8;
}

} // namespace analysis
