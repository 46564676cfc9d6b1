/*
 * Checks the arithmetic on card codes: validity, points, ranks, picture names and reading a code
 * from text. Codes 10 to 49 hold a suit digit and a rank digit, with 0 for the ten; jack, queen
 * and king end in 1 to 3 after a suit digit and a zero, as in 101 or 403. Code 0 stands for no
 * card.
 */
#include "cards/cardcode.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

using namespace cards;

TEST(CardCode, PointsBurnCountsAndCourts)
{
    struct Case {
        int code, point, burn;
        bool court;
    };
    // Point and burn count part ways at the tens and court cards, which count 0 points but burn
    // ten cards.
    const Case cases[] = {
        { 10, 0, 10, false }, // ten of clubs: a card, counts 0, burns 10
        { 11, 1, 1, false }, // ace of clubs
        { 19, 9, 9, false },
        { 23, 3, 3, false },
        { 40, 0, 10, false },
        { 45, 5, 5, false },
        { 101, 0, 10, true }, // jack of clubs
        { 202, 0, 10, true },
        { 403, 0, 10, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(point(c.code), c.point);
        EXPECT_EQ(burnCount(c.code), c.burn);
        EXPECT_EQ(isCourt(c.code), c.court);
        EXPECT_TRUE(holdsCard(c.code));
    }
    EXPECT_EQ(point(0), 0);
}

TEST(CardCode, HandPoints)
{
    // Only the last digit of the sum counts: 9 + 8 + 7 = 24 gives 4.
    EXPECT_EQ(handPoint(9 + 8 + 7), 4);
    EXPECT_EQ(handPoint(5 + 5), 0);
    EXPECT_EQ(handPoint(9), 9);
    EXPECT_EQ(handPoint(0), 0);
}

TEST(CardCode, RunningHandTotals)
{
    struct Case {
        std::vector<int> faceUp;
        int total;
    };
    const Case cases[] = {
        { {}, 0 }, { { 19 }, 9 }, // 9♣ alone
        { { 19, 38 }, 7 }, // 9 + 8 = 17
        { { 19, 38, 45 }, 2 }, // 9 + 8 + 5 = 22
        { { 101, 40 }, 0 }, // jack and ten
        { { 11, 203, 31 }, 2 }, // ace, queen, ace
        { { 17, 0, 0 }, 7 }, // slots without a card count nothing
        { { 17, 50, 999, -3 }, 7 }, // nor do values that are not cards
    };
    for (const Case& c : cases)
        EXPECT_EQ(handTotal(c.faceUp), c.total) << testing::PrintToString(c.faceUp);
}

TEST(CardCode, HoldsCardBoundaries)
{
    // These values sit just outside the valid blocks or in the gaps between them, so a check of
    // the outer range alone would fail.
    for (int v : { 0, 9, 50, 99, 100, 104, 200, 204, 300, 304, 400, 404, -1, 1000 })
        EXPECT_FALSE(holdsCard(v)) << v;
    for (int v : { 10, 49, 101, 103, 201, 203, 301, 303, 401, 403 })
        EXPECT_TRUE(holdsCard(v)) << v;
}

TEST(CardCode, PairRanks)
{
    EXPECT_FALSE(sameRank(11, 101)); // ace and jack both end in 1
    EXPECT_TRUE(sameRank(101, 201)); // two jacks
    EXPECT_TRUE(sameRank(13, 33)); // two threes
    EXPECT_FALSE(sameRank(13, 14));
    EXPECT_FALSE(sameRank(10, 101)); // a ten never pairs with a court card
    EXPECT_TRUE(sameRank(10, 40));
}

TEST(CardCode, TemplateHoldsEachCodeOnceAndFacesExistInName)
{
    std::map<int, int> seen;
    for (int code : templateDeck()) {
        EXPECT_TRUE(holdsCard(code)) << code;
        ++seen[code];
        EXPECT_FALSE(faceResource(code).isEmpty());
    }
    EXPECT_EQ(seen.size(), 52u);
    // The two ends pin the order of the template as well as its content.
    EXPECT_EQ(templateDeck().front(), 32);
    EXPECT_EQ(templateDeck().back(), 403);
    EXPECT_EQ(faceResource(0), QString());
    EXPECT_EQ(faceResource(10), QStringLiteral(":/cards/TC.png"));
    EXPECT_EQ(faceResource(11), QStringLiteral(":/cards/AC.png"));
    // The name is rank, then suit: in 302 the 2 gives the queen and the 3 gives hearts.
    EXPECT_EQ(faceResource(302), QStringLiteral(":/cards/QH.png"));
    EXPECT_EQ(faceResource(403), QStringLiteral(":/cards/KS.png"));
    EXPECT_EQ(faceResource(27), QStringLiteral(":/cards/7D.png"));
}

TEST(CardCode, FromListText)
{
    // Blanks around the number are dropped, but the rest must be the code as it is normally
    // written: a leading zero, a sign or a blank inside is refused, as is a number that is no
    // card.
    const std::map<QString, std::optional<int>> cases = {
        { "12", 12 }, { " 403\t", 403 }, { "10", 10 }, { "012", std::nullopt }, { "+12", std::nullopt },
        { "1 2", std::nullopt }, { "99", std::nullopt }, { "0", std::nullopt }, { "", std::nullopt },
        { "12x", std::nullopt }, { "4294967308", std::nullopt }, // 12 after a 32-bit wrap
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(codeFromText(text), code) << text.toStdString();
}
