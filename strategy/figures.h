#pragma once
// What a session does to the bankroll, as the exact engine and the sampler
// both report it.
#include "system.h"

#include <QtGlobal>
#include <array>
#include <utility>
#include <vector>

namespace strategy {

// Chances of one coup's result. Banker counts the banker wins not on six.
struct CoupOdds {
    double player = 0, banker = 0, super6 = 0, tie = 0;
    // Independent coups dealt from a full eight-deck shoe.
    static CoupOdds fullShoe();
    // Expected loss per unit staked on an area at these odds.
    double houseEdge(System::Area area) const;
};

struct Figures {
    // The net at which the share of sessions ending at or below it first
    // reaches 1, 5, 25, 50, 75, 95 and 99 %.
    static constexpr std::array<int, 7> kPercentiles { 1, 5, 25, 50, 75, 95, 99 };

    double expectedNet = 0;
    double sdNet = 0;
    std::array<qint64, 7> percentiles {};
    double pRuin = 0, pTarget = 0, pStopLoss = 0;
    double expectedWagered = 0;
    // Expected loss over expected amount staked (0 when nothing is staked).
    double lossPerUnitWagered = 0;
    // The house edge of what was staked: each area's edge weighted by the
    // amount expected on it. Over a session the loss per unit wagered must
    // come to this, whatever the system.
    double houseEdge = 0;
    double expectedCoups = 0;
};

// Mean, standard deviation and percentiles of a distribution of nets given
// as (net, weight) in increasing net; weights need not sum to one.
void describe(const std::vector<std::pair<qint64, double>>& distribution, Figures& figures);

} // namespace strategy
