#pragma once
#include <QtGlobal>
#include <array>

namespace betting {

// The seven stakes of the coming coup, named as the table names them.
struct Stakes {
    int p1cash = 0; // Player
    int b1cash = 0; // Banker
    int p2cash = 0; // Tie
    int b2cash = 0; // Super 6
    int p3cash = 0; // Player Pair
    int b3cash = 0; // Banker Pair
    int picture_cash = 0; // Picture
    qint64 total() const { return qint64(p1cash) + b1cash + p2cash + b2cash + p3cash + b3cash + picture_cash; }
    // The seven stakes in the order above, the order of the bet areas.
    std::array<int, 7> byArea() const { return { p1cash, b1cash, p2cash, b2cash, p3cash, b3cash, picture_cash }; }
    bool operator==(const Stakes&) const = default;
};

// The four placement tests, in order; the first that fails refuses the chip
// silently. Sums are taken in 64 bits.
bool chipAccepted(bool bettingOpen, int mybet, int mycash, int stake, int limit, int minbet);

// The recharge is due when the whole holding (bankroll plus stakes) is below
// the recharge level and the bankroll itself is below it too.
bool rechargeDue(const Stakes& stakes, int mycash, int maxbet3);

} // namespace betting
