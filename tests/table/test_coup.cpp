// The shoe from its building through the cut and the burn, and a coup from
// its deal to the clearing of the cards.
#include "cards/cardcode.h"
#include "tablefixture.h"

#include <map>

class CoupTest : public TableTest { };

TEST_F(CoupTest, ShoeBuildCutAndBurnInOrder)
{
    // A coup dealt from a short shoe leaves the shoe position away from 0.
    setShoe(std::vector<int>(20, 11));
    t->deal();
    ASSERT_EQ(s().shoe.dealt, 416 - 20);

    t->buildShoe();
    ASSERT_EQ(s().shoe.cards.size(), 416u);
    EXPECT_TRUE(s().shoe.work.empty());
    std::map<int, int> count;
    for (int c : s().shoe.cards)
        ++count[c];
    EXPECT_EQ(count.size(), 52u);
    for (const auto& [code, n] : count)
        EXPECT_EQ(n, 8) << code;
    EXPECT_EQ(s().round.status, QStringLiteral("8덱준비과정입니다."));

    const std::vector<int> before = s().shoe.cards;
    const int first = before.front();
    const int burned = 1 + cards::burnCount(first);
    t->confirmCut();
    EXPECT_FALSE(s().shoe.cutOpen);
    EXPECT_TRUE(s().shoe.burnOpen);
    EXPECT_EQ(s().shoe.dealt, 0);
    // The cards leave the shoe at once; "게임시작" waits for the burn to be shown.
    const int trimmed = 416 - burned - int(s().shoe.cards.size());
    EXPECT_GE(trimmed, 1);
    EXPECT_LE(trimmed, 9);
    EXPECT_EQ(s().shoe.cards.front(), before.at(std::size_t(burned)));
    EXPECT_EQ(s().shoe.cards.back(), before.at(std::size_t(415 - trimmed)));
    EXPECT_FALSE(s().shoe.startShown);
    scheduler.runAll();
    EXPECT_TRUE(s().shoe.startShown);
    // burn1 shows the first card, then one picture per burned card, turned.
    EXPECT_TRUE(s().shoe.burn[1].shown);
    EXPECT_EQ(s().shoe.burn[1].face, first);
    for (int k = 2; k <= 11; ++k) {
        EXPECT_EQ(s().shoe.burn[std::size_t(k)].shown, k <= burned) << k;
        if (k <= burned) {
            EXPECT_EQ(s().shoe.burn[std::size_t(k)].face, before.at(std::size_t(k - 1))) << k;
        }
    }

    t->startPlay();
    EXPECT_FALSE(s().shoe.burnOpen);
    EXPECT_TRUE(s().round.bettingOpen);
    EXPECT_TRUE(s().round.running);
}

TEST_F(CoupTest, BurnShowsStartEvenOnAnEmptyShoe)
{
    setShoe({});
    t->burn();
    scheduler.runAll();
    EXPECT_TRUE(s().shoe.startShown);
    EXPECT_TRUE(s().shoe.cards.empty());
}

TEST_F(CoupTest, DealShowsTheCoupCardByCard)
{
    // Player 2 + 3 draws a nine; banker 3 + 4 stands.
    setShoe({ 12, 23, 13, 24, 19, 45, 11, 11, 11, 11, 11, 11, 11, 11, 11 });
    t->deal();
    EXPECT_EQ(s().coup.cards, (std::array<int, 6> { 12, 13, 19, 23, 24, 0 }));
    EXPECT_EQ(s().coup.playerTotal, 4);
    EXPECT_EQ(s().coup.bankerTotal, 7);
    EXPECT_EQ(s().shoe.cards.size(), 10u);
    EXPECT_EQ(s().shoe.cards.front(), 45);
    EXPECT_EQ(s().shoe.dealt, 416 - 15);
    EXPECT_FALSE(s().shoe.lastCoup);
    // The first card arrives face down at once, the others one a pause.
    EXPECT_EQ(s().round.status, QStringLiteral("Player 1카드딜링"));
    EXPECT_TRUE(s().coup.positions[0].shown);
    EXPECT_FALSE(s().coup.positions[3].shown);
    scheduler.runAll();
    // The four opening cards lie face down.
    for (int p : { 0, 1, 3, 4 }) {
        EXPECT_TRUE(s().coup.positions[std::size_t(p)].shown) << p;
        EXPECT_TRUE(s().coup.positions[std::size_t(p)].covered) << p;
        EXPECT_TRUE(s().coup.positions[std::size_t(p)].hasPicture()) << p;
    }
    EXPECT_FALSE(s().coup.positions[2].shown);
    EXPECT_EQ(s().round.status, QStringLiteral("Banker 2카드딜링"));

    for (int p : { 0, 1, 3, 4 })
        t->turn(p);
    t->showPlayerThird();
    EXPECT_EQ(s().round.status, QStringLiteral("Player 3카드체크"));
    EXPECT_TRUE(s().coup.positions[2].shown);
    EXPECT_EQ(s().coup.positions[2].face, 19);
    EXPECT_TRUE(s().coup.positions[2].covered);
    t->turn(2);
    EXPECT_FALSE(s().coup.positions[2].covered);
    t->showBankerThird();
    EXPECT_EQ(s().round.status, QStringLiteral("Banker 3카드체크"));
    // No third banker card: an empty position and no card back.
    EXPECT_TRUE(s().coup.positions[5].shown);
    EXPECT_FALSE(s().coup.positions[5].hasPicture());
    EXPECT_FALSE(s().coup.positions[5].covered);

    t->clearCards();
    for (const table::Position& p : s().coup.positions)
        EXPECT_FALSE(p.hasPicture());
    EXPECT_FALSE(s().coup.player.shown);
    EXPECT_FALSE(s().coup.banker.shown);
}

TEST_F(CoupTest, ShoeEndsAtSixCardsAndWarnsFromEleven)
{
    setShoe({ 11, 12, 13, 14, 15, 16, 17, 18, 19, 10, 11 });
    t->deal();
    EXPECT_TRUE(s().shoe.lastCoup);
    EXPECT_NE(s().coup.cards[0], 0);

    setShoe({ 11, 12, 13, 14, 15, 16 });
    t->toggleRunning();
    ASSERT_TRUE(s().round.running);
    t->deal();
    // No coup: the loop pauses and a new shoe waits in the cut dialog.
    EXPECT_FALSE(s().shoe.lastCoup);
    EXPECT_FALSE(s().round.running);
    EXPECT_EQ(s().shoe.cards.size(), 416u);
    EXPECT_TRUE(s().shoe.cutOpen);
}
