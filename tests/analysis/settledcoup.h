#pragma once
// A coup dealt by the table's dealCoup, settled by the table's settlement,
// and recorded as the table records it.
#include "analysis/historyrecord.h"
#include "betting/settlement.h"
#include "cards/coup.h"

#include <QDateTime>
#include <vector>

inline betting::Settlement settleDealt(const cards::Coup& c, const betting::Stakes& stakes, int mycash)
{
    const betting::CoupFacts facts { .card1 = c.card[0],
        .card2 = c.card[1],
        .card4 = c.card[3],
        .card5 = c.card[4],
        .card6 = c.card[5],
        .ptotal = c.ptotal,
        .btotal = c.btotal };
    return betting::settle(facts, stakes, mycash);
}

namespace settledcoup {

inline const QDateTime kTime = QDateTime::fromString(QStringLiteral("2026-12-16T21:04:05+09:00"), Qt::ISODate);

// A coup dealt and settled as the table does it, as the table records it.
inline analysis::HistoryRecord settled(
    int shoe, int coup, const std::vector<int>& dealingOrder, const betting::Stakes& stakes, int bankrollBefore)
{
    const cards::Coup c = cards::dealCoup(dealingOrder.data(), dealingOrder.size());
    const betting::Settlement s = settleDealt(c, stakes, bankrollBefore - int(stakes.total()));
    return { .time = kTime.addSecs(60 * coup),
        .shoe = shoe,
        .coup = coup,
        .result = betting::resultLetter(s.result),
        .playerTotal = c.ptotal,
        .bankerTotal = c.btotal,
        .cards = c.card,
        .stakes = stakes,
        .net = s.profit,
        .bankroll = s.bankrollAfter };
}

// Player 2 + 3 draws 9: 4; banker 3 + 4 stands: 7. Banker wins.
inline const std::vector<int> kBankerWins { 12, 23, 13, 24, 19, 45, 46 };
// Player J + J pair, banker K + Q (no pair), both draw: player 1, banker 0, Picture.
inline const std::vector<int> kPlayerPairs { 101, 403, 201, 302, 11, 102, 15 };
// Banker 2 + 4 stands on 6 against the player's 5 + K = 5 drawing a ten: Super 6.
inline const std::vector<int> kSuper6 { 15, 12, 103, 14, 10, 17, 18 };
// Player 4 + 4 natural 8, banker 4 + 4 natural 8: a tie of naturals and two pairs.
inline const std::vector<int> kTieNaturals { 14, 24, 34, 44, 11, 12, 13 };

} // namespace settledcoup
