#pragma once
#include <QtGlobal>
#include <array>

namespace betting {

// The seven stakes of the coming coup, named as the table names them.
struct Stakes {
    int player = 0; // Player
    int banker = 0; // Banker
    int tie = 0; // Tie
    int super6 = 0; // Super 6
    int playerPair = 0; // Player Pair
    int bankerPair = 0; // Banker Pair
    int picture = 0; // Picture
    qint64 total() const { return qint64(player) + banker + tie + super6 + playerPair + bankerPair + picture; }
    // The seven stakes in the order above, the order of the bet areas.
    std::array<int, 7> byArea() const { return { player, banker, tie, super6, playerPair, bankerPair, picture }; }
    bool operator==(const Stakes&) const = default;
};

// The four placement tests, in order; the first that fails refuses the chip
// silently. Sums are taken in 64 bits.
bool chipAccepted(bool bettingOpen, int chip, int bankroll, int stake, int limit, int minimum);

// The recharge is due when the whole holding (bankroll plus stakes) is below
// the recharge level and the bankroll itself is below it too.
bool rechargeDue(const Stakes& stakes, int bankroll, int rechargeLevel);

} // namespace betting
