#pragma once
// A table with something in every part, played there through the table's
// own events: limits and a recharge level from a configuration text, the
// player's settings, nine settled coups with a stake each, the last one
// dealt from a short shoe, and stakes for the next coup on the table. The
// core tests and the window tests fill their tables the same way.
#include "cards/coup.h"
#include "table/tablesteps.h"

#include <QString>
#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace filled {

// A configuration text with these table amounts (no links).
inline QString configText(int minimum, int mainLimit, int sideLimit, int recharge)
{
    return QStringLiteral("Pellam\r\n\r\n\r\n%1\r\n%2\r\n%3\r\n%4\r\n")
        .arg(minimum)
        .arg(mainLimit)
        .arg(sideLimit)
        .arg(recharge);
}

// The first cards of a shoe that deal a coup of these totals, ace to ten of
// clubs only; the deal takes exactly these cards.
inline std::vector<int> coupFront(int ptotal, int btotal)
{
    int front[6] = {};
    for (int n = 0; n < 1000000; ++n) {
        for (int k = 5, rest = n; k >= 0; --k, rest /= 10)
            front[k] = 10 + rest % 10;
        const cards::Coup c = cards::dealCoup(front, 6);
        if (c.ptotal == ptotal && c.btotal == btotal)
            return std::vector<int>(front, front + c.cardsUsed);
    }
    return {};
}

// The totals of the first eight coups, oldest first; the ninth is the last
// coup below (6 to 5). The game record then reads P B P B P B T S P, newest
// first.
inline const std::vector<std::pair<int, int>>& coupTotals()
{
    static const std::vector<std::pair<int, int>> totals
        = { { 8, 2 }, { 2, 6 }, { 4, 4 }, { 1, 7 }, { 9, 0 }, { 0, 9 }, { 3, 2 }, { 2, 3 } };
    return totals;
}

// The last coup: player 2 + 4 stands on 6, banker 5 + 7 draws a 3 to 5;
// three cards stay in the shoe after it, too few for another coup.
inline const std::vector<int> kLastShoe { 12, 45, 14, 17, 23, 11, 23, 302 };
inline const std::array<int, 6> kLastCards { 12, 14, 0, 45, 17, 23 };
inline const std::vector<int> kShoeLeft { 11, 23, 302 };

// `runSteps` runs the scheduled steps of the animations (a deal shows its
// cards through them).
inline void fillTable(table::Table& t, const std::function<void()>& runSteps)
{
    using table::Area;
    table::TableSteps steps(t);
    // The 1,000 chip is under the minimum of 2,000 set below: the coups
    // are played before it.
    t.applyConfiguration(configText(1000, 3000000, 400000, 1234567));
    steps.refill();
    t.setBettingTime(33);
    t.setAutoCut(true);
    t.setAutoStart(false);
    t.setCutPosition(321);
    t.startPlay();
    t.chooseChip(1000);
    auto play = [&](std::vector<int> shoe) {
        t.placeChip(Area::Player);
        // Twelve cards or more after the coup: no "last game" notice.
        shoe.insert(shoe.end(), 12, 19);
        steps.setShoe(std::move(shoe));
        steps.deal();
        runSteps();
        steps.settle();
    };
    for (const auto& [p, b] : coupTotals())
        play(coupFront(p, b));
    t.placeChip(Area::Player);
    steps.setShoe(kLastShoe);
    steps.deal();
    runSteps();
    steps.settle();
    // Betting for the next coup, the last result still on the table.
    for (int i = 0; i < 3; ++i)
        t.placeChip(Area::Picture);
    t.applyConfiguration(configText(2000, 3000000, 400000, 1234567));
    t.chooseChip(10000);
    t.placeChip(Area::Banker);
    t.chooseChip(100000);
}

} // namespace filled
