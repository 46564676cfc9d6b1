#include "analysis/composition.h"
#include "analysis/odds.h"
#include "betting/settlement.h"
#include "cards/cardcode.h"
#include "cards/coup.h"
#include "cards/shoe.h"
#include "settledcoup.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <tuple>
#include <vector>

using namespace analysis;

namespace {
// The odds found the slow way: every order of the cards dealt with the
// table's own dealCoup and settled with the table's own settlement, one unit
// on each bet at a time. Distinct orders of a multiset each stand for the same
// number of orders of the physical cards, so counting them is exact.
Odds bruteForce(std::vector<int> shoe)
{
    using Key = std::tuple<int, int, bool, bool, bool>;
    std::map<Key, std::pair<std::int64_t, cards::Coup>> seen;
    std::int64_t orders = 0;
    std::sort(shoe.begin(), shoe.end());
    do {
        const cards::Coup c = cards::dealCoup(shoe.data(), shoe.size());
        // The payouts depend on nothing else.
        const Key key { c.ptotal, c.btotal, betting::isPair(c.card[0], c.card[1]),
            betting::isPair(c.card[3], c.card[4]), cards::isCourt(c.card[5]) };
        auto& entry = seen.try_emplace(key, 0, c).first->second;
        ++entry.first;
        ++orders;
    } while (std::next_permutation(shoe.begin(), shoe.end()));

    // Two units a bet, so Banker's half win on a six stays whole.
    const betting::Stakes unit[Odds::BetCount] = { { .player = 2 }, { .banker = 2 }, { .tie = 2 }, { .super6 = 2 },
        { .playerPair = 2 }, { .bankerPair = 2 }, { .picture = 2 } };
    Odds odds;
    for (const auto& [key, entry] : seen) {
        const auto& [count, c] = entry;
        const double share = double(count) / double(orders);
        for (int bet = 0; bet < Odds::BetCount; ++bet) {
            const betting::Settlement s = settleDealt(c, unit[bet], 0);
            odds.houseEdge[std::size_t(bet)] -= share * double(s.profit) / 2;
            // A bet wins when it gains; Player and Banker on a tie only push.
            if (s.profit > 0)
                odds.probability[std::size_t(bet)] += share;
        }
    }
    return odds;
}

void expectSame(const Odds& got, const Odds& want)
{
    for (int bet = 0; bet < Odds::BetCount; ++bet) {
        SCOPED_TRACE(testing::Message() << "bet " << bet);
        EXPECT_NEAR(got.probability[std::size_t(bet)], want.probability[std::size_t(bet)], 1e-12);
        EXPECT_NEAR(got.houseEdge[std::size_t(bet)], want.houseEdge[std::size_t(bet)], 1e-12);
    }
}

std::vector<int> fromDecks(int decks)
{
    std::vector<int> codes;
    for (int d = 0; d < decks; ++d)
        codes.insert(codes.end(), cards::templateDeck().begin(), cards::templateDeck().end());
    return codes;
}
} // namespace

TEST(Composition, RanksFollowThePairRule)
{
    struct Case {
        int code, rank;
    };
    // Every suit of a rank shares it; a ten and a jack, or an ace and a jack,
    // do not.
    const Case cases[] = { { 10, 0 }, { 40, 0 }, { 11, 1 }, { 21, 1 }, { 19, 9 }, { 49, 9 }, { 101, 10 }, { 401, 10 },
        { 202, 11 }, { 303, 12 }, { 403, 12 }, { 0, -1 }, { 9, -1 }, { 50, -1 }, { 100, -1 }, { 104, -1 }, { 111, -1 },
        { -11, -1 }, { 1001, -1 } };
    for (const Case& c : cases)
        EXPECT_EQ(Composition::rankOf(c.code), c.rank) << c.code;
}

TEST(Composition, BuiltFromCodes)
{
    const std::vector<int> shoe = fromDecks(cards::kDecks);
    EXPECT_EQ(Composition::fromCodes(shoe), Composition::fullShoe());
    EXPECT_FALSE(Composition::fromCodes(std::vector<int> { 12, 13, 0, 14 }));
    EXPECT_FALSE(Composition::fromCodes(std::vector<int> { 12, 99 }));

    Composition c = *Composition::fromCodes(std::vector<int> { 10, 20, 101 });
    EXPECT_EQ(c.count(0), 2);
    EXPECT_EQ(c.count(10), 1);
    EXPECT_EQ(c.total(), 3);
    EXPECT_TRUE(c.remove(201));
    EXPECT_FALSE(c.remove(201)); // no jack left
    EXPECT_FALSE(c.remove(55));
    EXPECT_FALSE(c.add(0));
    EXPECT_EQ(c.total(), 2);
    EXPECT_EQ(c.count(10), 0);
}

TEST(ExactOdds, FullShoeMatchesPublishedFigures)
{
    const auto odds = exactOdds(Composition::fullShoe());
    ASSERT_TRUE(odds);
    const auto& p = odds->probability;
    EXPECT_NEAR(p[Odds::Banker], 0.458597, 5e-7);
    EXPECT_NEAR(p[Odds::Player], 0.446247, 5e-7);
    EXPECT_NEAR(p[Odds::Tie], 0.095156, 5e-7);
    EXPECT_NEAR(p[Odds::PlayerPair], 31.0 / 415.0, 1e-12);
    EXPECT_NEAR(p[Odds::BankerPair], 31.0 / 415.0, 1e-12);
    const auto& e = odds->houseEdge;
    EXPECT_NEAR(e[Odds::Player], 0.012351, 5e-6);
    EXPECT_NEAR(e[Odds::Tie], 0.143596, 5e-6);
    EXPECT_NEAR(e[Odds::PlayerPair], 1 - 12 * 31.0 / 415.0, 1e-12);
    // Banker without commission but half on a six: 1:1 less half of the
    // Super 6 wins.
    EXPECT_NEAR(e[Odds::Banker], p[Odds::Player] - p[Odds::Banker] + 0.5 * p[Odds::Super6], 1e-12);
    EXPECT_NEAR(e[Odds::Banker], 0.014581, 5e-6);
    EXPECT_NEAR(e[Odds::Super6], 1 - 13 * p[Odds::Super6], 1e-12);
    EXPECT_NEAR(e[Odds::Picture], 1 - 9 * p[Odds::Picture], 1e-12);
}

TEST(ExactOdds, TinyShoesAgainstEveryOrder)
{
    // Repeated codes (two decks' copies of a card) keep the distinct orders
    // to a few hundred thousand.
    const std::vector<int> shoes[] = {
        { 12, 23, 13, 24, 19, 101, 403 }, // seven, the fewest a coup is dealt from
        { 10, 20, 101, 201, 11, 16, 26 }, // tens of two suits pair, a ten and a jack do not
        { 18, 29, 17, 36, 30, 302, 44, 15 }, // naturals on both sides
        { 14, 14, 24, 16, 16, 26, 36, 301, 11 }, // Super 6 and Picture within reach
        { 11, 11, 21, 21, 12, 12, 22, 13, 13, 14 }, // many draws, pairs everywhere
        { 10, 10, 101, 101, 102, 103, 19, 19, 16, 16 }, // tens beside courts, nines, sixes
    };
    for (const auto& shoe : shoes) {
        SCOPED_TRACE(testing::Message() << shoe.size() << " cards starting " << shoe[0]);
        const auto odds = exactOdds(*Composition::fromCodes(shoe));
        ASSERT_TRUE(odds);
        expectSame(*odds, bruteForce(shoe));
    }
}

TEST(ExactOdds, CompositionsWithKnownOdds)
{
    // Expected figures worked out by hand (NaN: not stated, left to the
    // brute force, which checks every case). Repeated codes keep the number
    // of distinct orders small.
    const double any = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<int> codes;
        double player, banker, tie, super6, pair, picture;
    };
    const Case cases[] = {
        // Every hand is 0: both draw, the banker draws on any third card of
        // the player, every total stays 0. The banker's third card is a court
        // as often as any card is.
        { "tens and courts only", { 10, 20, 10, 20, 101, 201, 102, 202 }, 0, 0, 1, 0, (4 * 3 + 2 + 2) / (8.0 * 7),
            4 / 8.0 },
        // 9 + 9 = 8 on both sides: naturals, nobody draws.
        { "nines only", { 19, 29, 19, 29, 39, 49, 39, 49 }, 0, 0, 1, 0, 1, 0 },
        // 3 + 3 = 6: the player stands, and so does the banker on 6.
        { "threes only", { 13, 23, 33, 43, 13, 23, 33 }, 0, 0, 1, 0, 1, 0 },
        // 6 + 6 = 2: the player draws to 8, the banker on 2 draws to 8.
        { "sixes only", { 16, 26, 36, 46, 16, 26, 36, 46 }, 0, 0, 1, 0, 1, 0 },
        // Two-card totals 2 … 4: no natural is possible.
        { "aces and twos, no naturals", { 11, 21, 31, 41, 12, 22, 32, 42 }, any, any, any, any, 2 * 4 * 3 / (8.0 * 7),
            0 },
        // 4 + 4 is a natural, 4 + 6 and 6 + 6 draw; 6 is reachable both ways.
        { "fours and sixes only", { 14, 14, 24, 24, 34, 16, 16, 26, 26, 36 }, any, any, any, any,
            2 * 5 * 4 / (10.0 * 9), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto odds = exactOdds(*Composition::fromCodes(c.codes));
        ASSERT_TRUE(odds);
        expectSame(*odds, bruteForce(c.codes));
        const double want[] = { c.player, c.banker, c.tie, c.super6, c.pair, c.pair, c.picture };
        for (int bet = 0; bet < Odds::BetCount; ++bet) {
            if (!std::isnan(want[bet])) {
                EXPECT_NEAR(odds->probability[std::size_t(bet)], want[bet], 1e-12) << "bet " << bet;
            }
        }
    }
}

TEST(ExactOdds, FavourableBetsShowANegativeEdge)
{
    // Only tens and courts left: a sure tie pays 8:1, a sure push costs nothing.
    const auto odds = exactOdds(*Composition::fromCodes(std::vector<int> { 10, 20, 30, 40, 101, 201, 301 }));
    ASSERT_TRUE(odds);
    EXPECT_NEAR(odds->houseEdge[Odds::Tie], -8, 1e-12);
    EXPECT_NEAR(odds->houseEdge[Odds::Player], 0, 1e-12);
    EXPECT_NEAR(odds->houseEdge[Odds::Banker], 0, 1e-12);
    EXPECT_NEAR(odds->houseEdge[Odds::Super6], 1, 1e-12);
}

TEST(ExactOdds, NoOddsBelowSevenCards)
{
    EXPECT_FALSE(exactOdds(Composition()));
    EXPECT_FALSE(exactOdds(*Composition::fromCodes(std::vector<int> { 12, 23, 13, 24, 19, 101 })));
    EXPECT_TRUE(exactOdds(*Composition::fromCodes(std::vector<int> { 12, 23, 13, 24, 19, 101, 11 })));
}
