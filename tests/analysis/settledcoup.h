#pragma once
// A coup dealt by the table's dealCoup, settled by the table's settlement.
#include "betting/settlement.h"
#include "cards/coup.h"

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
