/*
 * Runs finished coups through the settlement and compares money, texts and banner colours with
 * worked results. settle() takes the facts of a hand, the stakes and the cash left after staking,
 * so a winning return includes the stake itself. areaOutcomes() looks at the same facts and stakes
 * area by area and gives the gain or loss instead. The last test ties the two together by adding
 * up the areas and comparing the sum with the settled profit.
 */
#include "betting/settlement.h"

#include <gtest/gtest.h>

using namespace betting;

namespace {
// The totals are taken as given and need not agree with the cards. The default cards have
// different ranks on each side and no sixth card, so neither a pair nor the picture wins unless a
// test passes other cards.
CoupFacts coup(int p, int b, int c1 = 12, int c2 = 13, int c4 = 14, int c5 = 15, int c6 = 0)
{
    CoupFacts f;
    f.ptotal = p;
    f.btotal = b;
    f.card1 = c1;
    f.card2 = c2;
    f.card4 = c4;
    f.card5 = c5;
    f.card6 = c6;
    return f;
}

QStringList winLines(const Settlement& s)
{
    // As they end up in the win record: newest on top.
    QStringList out;
    // A credit with an empty winLine leaves nothing in the record. Prepending reverses the order
    // of the credits, so the expected lists start with the last one.
    for (const Credit& c : s.credits)
        if (!c.winLine.isEmpty())
            out.prepend(c.winLine);
    return out;
}
} // namespace

TEST(Settlement, ResultsReturnsAndRecords)
{
    struct Case {
        const char* name;
        CoupFacts facts;
        Stakes stakes;
        int cashBefore;
        const char* letter;
        int bankrollAfter;
        QStringList lines;
        const char* bankrollLine;
    };
    // The arguments run in pairs across the layout: Player and Banker, Tie and Super 6, the two
    // pair areas, then Picture.
    auto st = [](int p1, int b1, int p2, int b2, int p3, int b3, int pic) {
        Stakes s;
        s.player = p1;
        s.banker = b1;
        s.tie = p2;
        s.super6 = b2;
        s.playerPair = p3;
        s.bankerPair = b3;
        s.picture = pic;
        return s;
    };
    // In the first case the 10,000 and 20,000 come back and 1,000 on the tie returns 9,000: 39,000
    // against 31,000 staked, a net of 8,000. With Super 6, a banker stake of 1,001 returns 1,501,
    // as its half is cut to 500, and 1,000 returns 13,000; both share one line of 14,501. In the
    // last case 2,000 + 12,000 + 12,000 + 9,000 come back for 4,000 staked, a net of 31,000.
    const Case cases[] = {
        { "tie refunds player and banker", coup(5, 5), st(10000, 20000, 1000, 0, 0, 0, 0), 0, "T", 39000,
            { QStringLiteral("T승:+9,000") }, "39,000(8,000)" },
        { "six-six tie loses super 6", coup(6, 6), st(0, 0, 0, 5000, 0, 0, 0), 100, "T", 100, {}, "100(-5,000)" },
        { "banker six pays half", coup(5, 6), st(0, 10000, 0, 0, 0, 0, 0), 0, "S", 15000, {}, "15,000(5,000)" },
        { "banker six with super 6", coup(5, 6), st(0, 1001, 0, 1000, 0, 0, 0), 0, "S", 14501,
            { QStringLiteral("S승:+14,501") }, "14,501(12,500)" },
        { "banker seven no commission", coup(5, 7), st(0, 10000, 0, 0, 0, 0, 0), 0, "B", 20000,
            { QStringLiteral("B승:+20,000") }, "20,000(10,000)" },
        { "player wins", coup(8, 2), st(3000, 0, 0, 0, 0, 0, 0), 0, "P", 6000, { QStringLiteral("P승:+6,000") },
            "6,000(3,000)" },
        { "lost player stake", coup(5, 7), st(10000, 0, 0, 0, 0, 0, 0), 990000, "B", 990000, {}, "990,000(-10,000)" },
        { "no stakes", coup(1, 2), st(0, 0, 0, 0, 0, 0, 0), 7, "B", 7, {}, "7(0)" },
        { "picture needs a banker third card", coup(1, 2, 12, 13, 14, 15, 0), st(0, 0, 0, 0, 0, 0, 1000), 0, "B", 0, {},
            "0(-1,000)" },
        { "picture on a queen", coup(1, 2, 12, 13, 14, 15, 302), st(0, 0, 0, 0, 0, 0, 1000), 0, "B", 9000,
            { QStringLiteral("픽처승:+9,000") }, "9,000(8,000)" },
        { "four lines in order", coup(1, 7, 13, 23, 101, 401, 203), st(0, 1000, 0, 0, 1000, 1000, 1000), 0, "B",
            2000 + 12000 + 12000 + 9000,
            { QStringLiteral("픽처승:+9,000"), QStringLiteral("B페어승:+12,000"), QStringLiteral("P페어승:+12,000"),
                QStringLiteral("B승:+2,000") },
            "35,000(31,000)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Settlement s = settle(c.facts, c.stakes, c.cashBefore);
        EXPECT_EQ(s.gameLetter, QString::fromLatin1(c.letter));
        EXPECT_EQ(s.bankrollAfter, c.bankrollAfter);
        EXPECT_EQ(winLines(s), c.lines);
        EXPECT_EQ(s.bankrollLine, QString::fromUtf8(c.bankrollLine));
        // This holds because no case here reaches the 32-bit ceiling of the bankroll; above it the
        // profit is smaller than this difference.
        EXPECT_EQ(s.profit, s.returned - s.staked);
    }
}

TEST(Settlement, BannersAndStatusText)
{
    // Without stakes the banners and colours still follow from the two totals, and the status
    // shows both amounts as 0.
    Settlement b = settle(coup(5, 7), {}, 0);
    EXPECT_EQ(b.bankerBanner, QStringLiteral("7점수로 뱅커승리입니다."));
    EXPECT_EQ(b.playerBanner, QStringLiteral("5점수로 패배입니다."));
    EXPECT_EQ(b.bankerColour, BannerColour::Red);
    EXPECT_EQ(b.playerColour, BannerColour::Black);
    EXPECT_EQ(b.status, QStringLiteral("총배팅액:0\r\n순상금액:0"));

    Settlement t = settle(coup(4, 4), {}, 0);
    EXPECT_EQ(t.bankerBanner, QStringLiteral("4점수로 타이입니다."));
    EXPECT_EQ(t.playerBanner, QStringLiteral("4점수로 타이입니다."));
    EXPECT_EQ(t.bankerColour, BannerColour::Green);
    EXPECT_EQ(t.playerColour, BannerColour::Green);

    // A banker win on six has its own wording in place of the points, but keeps the banker's red.
    Settlement s6 = settle(coup(2, 6), {}, 0);
    EXPECT_EQ(s6.bankerBanner, QStringLiteral("6수퍼식스로 뱅커승리입니다."));
    EXPECT_EQ(s6.bankerColour, BannerColour::Red);

    Settlement p = settle(coup(9, 0), {}, 0);
    EXPECT_EQ(p.bankerBanner, QStringLiteral("0점수로 패배입니다."));
    EXPECT_EQ(p.playerBanner, QStringLiteral("9점수로 플레이어승리입니다."));
    EXPECT_EQ(p.playerColour, BannerColour::Blue);
}

TEST(Settlement, PairTest)
{
    // Two cards pair by rank, not by point or last digit alone: 11 and 101 both end in 1 but are
    // an ace and a jack, and two tens such as 10 and 40 do pair.
    EXPECT_TRUE(isPair(13, 23));
    EXPECT_FALSE(isPair(13, 14));
    EXPECT_FALSE(isPair(19, 102));
    EXPECT_TRUE(isPair(101, 401));
    EXPECT_FALSE(isPair(101, 102));
    EXPECT_FALSE(isPair(11, 101));
    EXPECT_TRUE(isPair(10, 40));
}

TEST(Settlement, LargeStakesSaturateInsteadOfWrapping)
{
    Stakes s;
    s.super6 = 200000000; // 13 × this is beyond 32 bits
    const Settlement out = settle(coup(1, 6), s, 2000000000);
    EXPECT_EQ(out.bankrollAfter, 2147483647);
    // Only the bankroll is cut to 32 bits: 2,000,000,000 + 2,600,000,000 would make 4,600,000,000.
    // The returned sum and the win line keep the full amount.
    EXPECT_EQ(out.returned, 2600000000LL);
    EXPECT_EQ(out.credits.front().winLine, QStringLiteral("S승:+2,600,000,000"));
    // The record's net is what the holding really gained, so the lines add
    // up: 2,000,000,000 + 200,000,000 staked became 2,147,483,647.
    EXPECT_EQ(out.profit, 2147483647LL - 2200000000LL);
    EXPECT_EQ(out.bankrollLine, QStringLiteral("2,147,483,647(-52,516,353)"));
    EXPECT_EQ(out.status, QStringLiteral("총배팅액:200,000,000\r\n순상금액:-52,516,353"));

    // Below the ceiling the net is the returns less the stakes, as always.
    s.super6 = 100000000;
    // 13 × 100,000,000 = 1,300,000,000 still fits, and less the stake of 100,000,000 it leaves
    // 1,200,000,000.
    const Settlement under = settle(coup(1, 6), s, 0);
    EXPECT_EQ(under.bankrollAfter, 1300000000);
    EXPECT_EQ(under.profit, 1200000000LL);
}

TEST(Settlement, AreaOutcomesOnTheLayout)
{
    using Kind = AreaOutcome::Kind;
    struct Case {
        const char* name;
        CoupFacts facts;
        Stakes stakes;
        std::array<const char*, 7> texts; // Player, Banker, Tie, Super 6, P Pair, B Pair, Picture
    };
    // These texts show the gain, not the return: 10,000 on a banker six reads +5,000 although
    // 15,000 comes back. Pairs gain 11 times and the picture 8 times the stake, even when the main
    // bet loses. The minus is the sign U+2212, not the hyphen used in the settlement's lines, so
    // the two texts are not interchangeable.
    const Case cases[] = {
        { "player wins", coup(8, 2), { .player = 10000, .banker = 10000 },
            { "+10,000", "−10,000", "", "", "", "", "" } },
        { "banker on six pays half", coup(5, 6), { .player = 10000, .banker = 10000, .super6 = 1000 },
            { "−10,000", "+5,000", "", "+12,000", "", "", "" } },
        { "half of an odd stake is truncated", coup(5, 6), { .banker = 1001 }, { "", "+500", "", "", "", "", "" } },
        { "banker on seven pays even", coup(5, 7), { .banker = 20000, .super6 = 1000 },
            { "", "+20,000", "", "−1,000", "", "", "" } },
        { "a tie hands player and banker back", coup(4, 4), { .player = 10000, .banker = 20000, .tie = 1000 },
            { "반환", "반환", "+8,000", "", "", "", "" } },
        { "six-six tie loses super 6", coup(6, 6), { .super6 = 5000 }, { "", "", "", "−5,000", "", "", "" } },
        { "pairs and picture pay on their own", coup(1, 7, 13, 23, 101, 401, 203),
            { .player = 1000, .playerPair = 1000, .bankerPair = 2000, .picture = 3000 },
            { "−1,000", "", "", "", "+11,000", "+22,000", "+24,000" } },
        { "no pair, no banker third card", coup(9, 0, 12, 13, 14, 15, 0), { .playerPair = 1000, .picture = 1000 },
            { "", "", "", "", "−1,000", "", "−1,000" } },
        { "nothing staked", coup(1, 2), {}, { "", "", "", "", "", "", "" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = areaOutcomes(c.facts, c.stakes);
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(outcomeText(out[i]), QString::fromUtf8(c.texts[i])) << "area " << i;
            // A refund has a stake behind it, so it must carry an amount other than 0 even though
            // its text names none.
            EXPECT_EQ(out[i].kind == Kind::NoStake, out[i].amount == 0) << "area " << i;
        }
    }
}

// The outcomes shown on the layout add up to the net the settlement records,
// whatever the cards: both come from one set of rules.
TEST(Settlement, AreaOutcomesAddUpToTheRecordedNet)
{
    // The banker stake is odd so that the cut half on a banker six, 3,500 of 7,001, has to be the
    // same in both functions.
    const Stakes stakes { .player = 10000,
        .banker = 7001,
        .tie = 3000,
        .super6 = 2000,
        .playerPair = 1000,
        .bankerPair = 4000,
        .picture = 5000 };
    // The first hand has both pairs and a picture, the second none of these, and the third a
    // banker pair and a picture without a player pair.
    const int hands[][5] = { { 13, 23, 101, 401, 203 }, { 12, 13, 14, 15, 0 }, { 101, 102, 19, 49, 302 } };
    for (int p = 0; p <= 9; ++p)
        for (int b = 0; b <= 9; ++b)
            for (const auto& h : hands) {
                SCOPED_TRACE(testing::Message() << p << " against " << b << ", cards " << h[0] << ' ' << h[1]);
                const CoupFacts facts = coup(p, b, h[0], h[1], h[2], h[3], h[4]);
                qint64 net = 0;
                // Amounts carry no sign, so a loss is subtracted here; refunds and areas without a
                // stake leave the net alone.
                for (const AreaOutcome& o : areaOutcomes(facts, stakes))
                    net += o.kind == AreaOutcome::Kind::Won ? o.amount
                        : o.kind == AreaOutcome::Kind::Lost ? -o.amount
                                                            : 0;
                // Starting from no cash keeps the bankroll far below its ceiling, where the profit
                // is exactly returns less stakes.
                EXPECT_EQ(net, settle(facts, stakes, 0).profit);
            }
}
