/*
 * Checks the two drawing rules on their own, then whole coups dealt from a prepared shoe. In the
 * rule tests ab is the player's two-card point and de the banker's. dealCoup() is compared by the
 * cards in each slot, both totals and the number of cards taken.
 */
#include "cards/cardcode.h"
#include "cards/coup.h"

#include <gtest/gtest.h>
#include <vector>

using namespace cards;

// The banker's table: rows are the banker's two-card point, columns the
// player's third card point, with 'N' for a player who stood on 6 or 7.
TEST(ThirdCardRule, BankerTableEveryCell)
{
    // Column order: none, 0 … 9.
    const char* rows[10] = {
        "DDDDDDDDDDD", // 0
        "DDDDDDDDDDD", // 1
        "DDDDDDDDDDD", // 2
        "DDDDDDDDDSD", // 3
        "DSSDDDDDDSS", // 4
        "DSSSSDDDDSS", // 5
        "SSSSSSSDDSS", // 6
        "SSSSSSSSSSS", // 7
        "SSSSSSSSSSS", // 8
        "SSSSSSSSSSS", // 9
    };
    // A third card code for each point: ten, ace, 2 … 9.
    const int thirdOf[10] = { 10, 11, 12, 13, 14, 15, 16, 17, 18, 19 };
    for (int de = 0; de <= 9; ++de) {
        for (int ab : { 6, 7 }) {
            SCOPED_TRACE(testing::Message() << "de " << de << " stood on " << ab);
            // The third card is passed as code and point, because a point of 0 alone could also be
            // a ten. With a banker 4, code 0 means the player stood and the banker draws, while
            // code 10 makes the banker stand.
            EXPECT_EQ(bankerDraws(ab, de, 0, 0), rows[de][0] == 'D');
        }
        for (int c = 0; c <= 9; ++c)
            for (int ab = 0; ab <= 5; ++ab) {
                SCOPED_TRACE(testing::Message() << "de " << de << " c " << c << " ab " << ab);
                // Column 0 is the player who stood, so point c is found one column further on.
                EXPECT_EQ(bankerDraws(ab, de, thirdOf[c], c), rows[de][c + 1] == 'D');
            }
        // After a player natural nobody draws.
        for (int ab : { 8, 9 })
            EXPECT_FALSE(bankerDraws(ab, de, 0, 0));
    }
    // A court card counts like a ten.
    EXPECT_TRUE(bankerDraws(3, 3, 101, 0));
    EXPECT_FALSE(bankerDraws(3, 4, 101, 0));
}

TEST(ThirdCardRule, PlayerDraws)
{
    // A banker natural of 8 or 9 stops the player even on a low point.
    for (int ab = 0; ab <= 9; ++ab)
        for (int de = 0; de <= 9; ++de)
            EXPECT_EQ(playerDraws(ab, de), ab <= 5 && de <= 7) << ab << " " << de;
}

TEST(DealCoup, EdgeCasesFromTheTable)
{
    struct Case {
        const char* name;
        std::vector<int> shoe; // in dealing order
        std::array<int, 6> cards;
        int p, b, used;
    };
    // The first four cards go in turn to player and banker, and third cards follow. Slots 0 to 2
    // are the player's and 3 to 5 the banker's, with 0 for a card not drawn. In the fourth case 16
    // and 10 make 6, so the player stands; 12 and 13 make 5, so the banker takes the fifth card,
    // 44, into slot 5 and reaches 9.
    const Case cases[] = {
        { "player 5 draws, banker 7 stands", { 12, 23, 13, 24, 19, 45 }, { 12, 13, 19, 23, 24, 0 }, 4, 7, 5 },
        { "player third ace, banker 4 stands", { 12, 22, 13, 22, 11, 45 }, { 12, 13, 11, 22, 22, 0 }, 6, 4, 5 },
        { "player third two, banker 5 stands", { 12, 12, 22, 13, 32, 45 }, { 12, 22, 32, 12, 13, 0 }, 6, 5, 5 },
        { "player stands on 6, banker 5 draws", { 16, 12, 10, 13, 44, 45 }, { 16, 10, 0, 12, 13, 44 }, 6, 9, 5 },
        { "player stands on 6, banker 6 stands", { 16, 12, 10, 14, 44, 45 }, { 16, 10, 0, 12, 14, 0 }, 6, 6, 4 },
        { "player natural 8, banker 0", { 14, 10, 24, 101, 44, 45 }, { 14, 24, 0, 10, 101, 0 }, 8, 0, 4 },
        { "banker natural 8, player 3", { 11, 14, 12, 24, 44, 45 }, { 11, 12, 0, 14, 24, 0 }, 3, 8, 4 },
        { "player third ten, banker 3 draws", { 11, 11, 12, 12, 10, 45 }, { 11, 12, 10, 11, 12, 45 }, 3, 8, 6 },
        { "player third ten, banker 4 stands", { 11, 12, 12, 12, 10, 45 }, { 11, 12, 10, 12, 12, 0 }, 3, 4, 5 },
        { "player third king, banker 6 stands", { 11, 13, 12, 13, 403, 45 }, { 11, 12, 403, 13, 13, 0 }, 3, 6, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Coup coup = dealCoup(c.shoe.data(), c.shoe.size());
        EXPECT_EQ(coup.card, c.cards);
        EXPECT_EQ(coup.ptotal, c.p);
        EXPECT_EQ(coup.btotal, c.b);
        EXPECT_EQ(coup.cardsUsed, c.used);
    }
}
