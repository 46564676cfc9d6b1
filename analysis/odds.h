#pragma once
// Exact odds of the next coup dealt from the cards left in a shoe, and the
// house edge of every bet at this table's payouts.
#include "composition.h"

#include <array>
#include <optional>

namespace analysis {

struct Odds {
    enum Bet { Player, Banker, Tie, Super6, PlayerPair, BankerPair, Picture, BetCount };

    // Chance that the bet wins: Banker counts every banker win, Super 6 only
    // those on six; Picture is the banker drawing a jack, queen or king.
    std::array<double, BetCount> probability {};
    // Expected loss per unit staked (negative when the bet favours the player)
    // at the payouts: Player 1:1 and Banker 1:1 (half on a six), both pushed
    // on a tie; Tie 8:1; Super 6 12:1; each pair 11:1; Picture 8:1.
    std::array<double, BetCount> houseEdge {};
};

// Exact odds of one coup dealt from any order of these cards, every order
// equally likely; nothing below cards::kMinCardsToDeal cards, where the table
// deals no coup.
std::optional<Odds> exactOdds(const Composition& cards);

} // namespace analysis
