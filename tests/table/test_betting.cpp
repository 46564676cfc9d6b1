// Chips, stakes, the recharge and the settlement, as the bankroll and the
// records see them.
#include "tablefixture.h"

#include <optional>

namespace {
using table::Area;
using Refusal = table::Table::Refusal;
} // namespace

class BettingTest : public TableTest {
protected:
    // The table amounts come from the configuration text: minimum stake,
    // the two maximums at their usual 1,000,000, and the recharge level.
    void configure(int minbet, int rechargeLevel)
    {
        t->applyConfiguration(
            QStringLiteral("Table\r\nh\r\nx\r\n%1\r\n1000000\r\n1000000\r\n%2\r\n").arg(minbet).arg(rechargeLevel));
    }
    // A bankroll of exactly `cash`: a refill to a recharge level of `cash`.
    void setBankroll(int cash, int minbet = 1000)
    {
        configure(minbet, cash);
        t->refill();
        ASSERT_EQ(s().mycash, cash);
    }
    // A coup laid on the table as the saved table holds it (stakes, cards
    // and points), then restored: the settlement gets exactly these facts.
    void layTable(const QByteArray& fields)
    {
        writeFile(path(QStringLiteral("fdeffexg.ini")), "[pellamgets1]\r\n" + fields);
        t->restore();
    }
};

TEST_F(BettingTest, RefusedChipsChangeNothing)
{
    struct Case {
        const char* name;
        bool open;
        int cash, chip, minbet, stakeBefore;
        std::optional<Refusal> refusal;
    };
    const Case cases[] = {
        { "betting closed", false, 100000, 1000, 1000, 0, Refusal::BettingClosed },
        { "bankroll too small", true, 5000, 10000, 1000, 0, Refusal::NoBankroll },
        { "over the limit", true, 2000000, 100000, 1000, 990000, Refusal::OverLimit },
        { "exactly the limit", true, 2000000, 10000, 1000, 990000, std::nullopt },
        { "under the minimum", true, 100000, 1000, 5000, 0, Refusal::UnderMinimum },
        { "minimum reached by the area", true, 100000, 1000, 5000, 10000, std::nullopt },
        { "no chip", true, 100000, 0, 1000, 0, Refusal::UnderMinimum },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshTable();
        setBankroll(c.cash, c.minbet);
        if (c.open)
            t->startPlay();
        if (c.stakeBefore > 0) {
            t->chooseChip(c.stakeBefore);
            ASSERT_EQ(t->placeChip(Area::Player), std::nullopt);
            t->refill();
        }
        t->chooseChip(c.chip);
        betting::Stakes expected = s().stakes;
        EXPECT_EQ(t->placeChip(Area::Player), c.refusal);
        const bool accepted = !c.refusal;
        if (accepted)
            expected.p1cash += c.chip;
        EXPECT_EQ(s().stakes, expected);
        EXPECT_EQ(s().stakes.p1cash, accepted ? c.stakeBefore + c.chip : c.stakeBefore);
        EXPECT_EQ(s().mycash, accepted ? c.cash - c.chip : c.cash);
    }

    // Five 1,000 chips exhaust a 5,000 bankroll; the sixth is refused.
    freshTable();
    setBankroll(5000);
    t->startPlay();
    t->chooseChip(1000);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t->placeChip(Area::Banker), std::nullopt) << i;
    EXPECT_EQ(t->placeChip(Area::Banker), Refusal::NoBankroll);
    EXPECT_EQ(s().stakes.b1cash, 5000);
    EXPECT_EQ(s().mycash, 0);
}

// The recharge is due only while bankroll and stakes together stay below
// the recharge level; it sets the bankroll and leaves the stakes.
TEST_F(BettingTest, RechargeOnlyWhenDue)
{
    configure(1000, 10000000);
    ASSERT_EQ(s().mycash, 0);
    EXPECT_TRUE(t->recharge());
    EXPECT_EQ(s().mycash, 10000000);

    // 9,000,000 in hand and 2,000,000 staked.
    setBankroll(11000000);
    t->startPlay();
    t->chooseChip(1000000);
    ASSERT_EQ(t->placeChip(Area::Player), std::nullopt);
    ASSERT_EQ(t->placeChip(Area::Banker), std::nullopt);
    configure(1000, 10000000);
    EXPECT_FALSE(t->recharge());
    EXPECT_EQ(s().mycash, 9000000);

    // Nothing in hand and 500,000 staked on the Player.
    t->cancelStakes();
    setBankroll(500000);
    t->chooseChip(100000);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(t->placeChip(Area::Player), std::nullopt);
    ASSERT_EQ(s().mycash, 0);
    configure(1000, 10000000);
    EXPECT_TRUE(t->recharge());
    EXPECT_EQ(s().mycash, 10000000);
    EXPECT_EQ(s().stakes.p1cash, 500000);

    // Without a recharge level nothing is ever due.
    t->cancelStakes();
    setBankroll(0);
    EXPECT_FALSE(t->recharge());
    EXPECT_EQ(s().mycash, 0);
}

TEST_F(BettingTest, SettlementShowsBannersPaysAndRecords)
{
    // Player 3♣ 3♦ (a pair), banker J♣ J♠ (a pair) and K♦ (a picture);
    // the points say banker 7 over player 5.
    layTable("b1cash=10000\r\np3cash=1000\r\nb3cash=1000\r\npicture_cash=1000\r\n"
             "card1=13\r\ncard2=23\r\ncard4=101\r\ncard5=401\r\ncard6=203\r\nptotal=5\r\nbtotal=7\r\n");
    ASSERT_EQ(s().mycash, 0);
    t->settle();
    EXPECT_TRUE(s().bwin.shown);
    EXPECT_TRUE(s().pwin.shown);
    EXPECT_EQ(s().bwin.text, QStringLiteral("7점수로 뱅커승리입니다."));
    EXPECT_EQ(s().pwin.text, QStringLiteral("5점수로 패배입니다."));
    EXPECT_EQ(s().bwin.colour, betting::BannerColour::Red);
    EXPECT_EQ(s().pwin.colour, betting::BannerColour::Black);
    const int paid = 20000 + 12000 + 12000 + 9000;
    EXPECT_EQ(s().mycash, paid);
    EXPECT_EQ(s().wins,
        (QStringList { QStringLiteral("픽처승:+9,000"), QStringLiteral("B페어승:+12,000"),
            QStringLiteral("P페어승:+12,000"), QStringLiteral("B승:+20,000") }));
    ASSERT_FALSE(s().cash.isEmpty());
    EXPECT_EQ(s().cash.first(), QStringLiteral("53,000(40,000)"));
    EXPECT_EQ(s().game, QStringList { QStringLiteral("B") });
    EXPECT_EQ(s().gameHint, QStringLiteral("1"));
    EXPECT_EQ(s().status, QStringLiteral("총배팅액:13,000\r\n순상금액:40,000"));
    EXPECT_TRUE(s().recordsSelected);
    EXPECT_EQ(s().stakes, betting::Stakes {});
    // The result reached the scoreboard.
    EXPECT_EQ(s().big.mainbox, QStringList { QStringLiteral("0,0") });
    EXPECT_EQ(s().bead.mainbox2, QStringList { QStringLiteral("0,0") });
}

TEST_F(BettingTest, GameRecordReadsNewestFirst)
{
    const std::pair<int, int> coups[] = { { 8, 2 }, { 2, 8 }, { 5, 5 } }; // P, B, T
    for (const auto& [p, b] : coups) {
        layTable(QStringLiteral("ptotal=%1\r\nbtotal=%2\r\n").arg(p).arg(b).toLatin1());
        t->settle();
    }
    EXPECT_EQ(s().game, (QStringList { QStringLiteral("T"), QStringLiteral("B"), QStringLiteral("P") }));
    EXPECT_EQ(s().gameHint, QStringLiteral("3"));
    EXPECT_EQ(s().bwin.colour, betting::BannerColour::Green);
}
