#include "windowfixture.h"

#include <QTest>

namespace {
void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
} // namespace

TEST_F(WindowTest, ChipsAndAreasTakeRealClicks)
{
    w->Panel2->setEnabled(true);
    w->setMycash(100000);
    click(w->SpeedButton5);
    EXPECT_EQ(w->mybet, 10000);
    EXPECT_EQ(w->cash2->text(), QStringLiteral("10,000"));
    struct Area {
        QWidget* clickable;
        int* stake;
        Panel* panel;
    };
    const Area areas[] = {
        { w->Panel30, &w->p1cash, w->Panel30 },
        { w->SpeedButton9, &w->b1cash, w->Panel29 },
        { w->Panel34, &w->p2cash, w->Panel34 },
        { w->SpeedButton11, &w->b2cash, w->Panel32 },
        { w->Panel38, &w->p3cash, w->Panel38 },
        { w->Panel36, &w->b3cash, w->Panel36 },
        { w->Panel56, &w->picture_cash, w->Panel56 },
    };
    for (const Area& a : areas) {
        click(a.clickable);
        EXPECT_EQ(*a.stake, 10000);
        EXPECT_EQ(a.panel->text(), QStringLiteral("10,000"));
    }
    EXPECT_EQ(w->mycash, 30000);
    EXPECT_EQ(w->cash1->text(), QStringLiteral("30,000"));

    // Cancel gives every stake back.
    click(w->zero_betting);
    EXPECT_EQ(w->mycash, 100000);
    for (const Area& a : areas) {
        EXPECT_EQ(*a.stake, 0);
        EXPECT_EQ(a.panel->text(), QStringLiteral("0"));
    }
    EXPECT_EQ(w->mybet, 10000);
}

TEST_F(WindowTest, RefusedChipsChangeNothing)
{
    struct Case {
        const char* name;
        bool open;
        int cash, chip, minbet, stakeBefore;
        bool accepted;
    };
    const Case cases[] = {
        { "betting closed", false, 100000, 1000, 1000, 0, false },
        { "bankroll too small", true, 5000, 10000, 1000, 0, false },
        { "over the limit", true, 2000000, 100000, 1000, 990000, false },
        { "exactly the limit", true, 2000000, 10000, 1000, 990000, true },
        { "under the minimum", true, 100000, 1000, 5000, 0, false },
        { "minimum reached by the area", true, 100000, 1000, 5000, 10000, true },
        { "no chip", true, 100000, 0, 1000, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->Panel2->setEnabled(c.open);
        w->setMycash(c.cash);
        w->mybet = c.chip;
        w->minbet = c.minbet;
        w->p1cash = c.stakeBefore;
        w->Panel30->setText(QStringLiteral("before"));
        w->Panel30Click();
        EXPECT_EQ(w->p1cash, c.accepted ? c.stakeBefore + c.chip : c.stakeBefore);
        EXPECT_EQ(w->mycash, c.accepted ? c.cash - c.chip : c.cash);
        EXPECT_EQ(w->Panel30->text() == QStringLiteral("before"), !c.accepted);
    }
    // Five 1,000 chips exhaust a 5,000 bankroll; the sixth is refused.
    w->Panel2->setEnabled(true);
    w->minbet = 1000;
    w->b1cash = 0;
    w->setMycash(5000);
    w->mybet = 1000;
    for (int i = 0; i < 6; ++i)
        w->Panel29Click();
    EXPECT_EQ(w->b1cash, 5000);
    EXPECT_EQ(w->mycash, 0);
}

TEST_F(WindowTest, RechargeOnlyWhenDue)
{
    w->Panel2->setEnabled(true);
    w->maxbet3 = 10000000;
    w->setMycash(0);
    w->SpeedButton16Click();
    EXPECT_EQ(w->mycash, 10000000);
    EXPECT_EQ(w->cash1->text(), QStringLiteral("10,000,000"));

    w->setMycash(9000000);
    w->b1cash = w->p1cash = 1000000;
    w->SpeedButton16Click();
    EXPECT_EQ(w->mycash, 9000000);

    w->b1cash = 0;
    w->p1cash = 500000;
    w->setMycash(0);
    w->SpeedButton16Click();
    EXPECT_EQ(w->mycash, 10000000);
    EXPECT_EQ(w->p1cash, 500000);

    w->maxbet3 = 0;
    w->setMycash(0);
    w->p1cash = 0;
    w->SpeedButton16Click();
    EXPECT_EQ(w->mycash, 0);
}

TEST_F(WindowTest, SettlementShowsBannersPaysAndRecords)
{
    w->setMycash(0);
    w->p1cash = 0;
    w->b1cash = 10000;
    w->p3cash = 1000;
    w->b3cash = 1000;
    w->picture_cash = 1000;
    w->card1 = 13;
    w->card2 = 23; // player pair
    w->card4 = 101;
    w->card5 = 401;
    w->card6 = 203; // banker pair, picture
    w->Ptotal = 5;
    w->Btotal = 7;
    w->Button18Click();
    EXPECT_EQ(w->Bwin->text(), QStringLiteral("7점수로 뱅커승리입니다."));
    EXPECT_EQ(w->Pwin->text(), QStringLiteral("5점수로 패배입니다."));
    EXPECT_FALSE(w->Bwin->isHidden());
    EXPECT_FALSE(w->Pwin->isHidden());
    EXPECT_EQ(w->Bwin->background(), QColor(255, 0, 0));
    EXPECT_EQ(w->Pwin->background(), QColor(Qt::black));
    EXPECT_EQ(w->Bwin->textColour(), QColor(Qt::white));
    const int paid = 20000 + 12000 + 12000 + 9000;
    EXPECT_EQ(w->mycash, paid);
    EXPECT_EQ(w->cash1->text(), QStringLiteral("53,000"));
    ASSERT_EQ(w->winListbox->count(), 4);
    EXPECT_EQ(w->winListbox->item(0)->text(), QStringLiteral("픽처승:+9,000"));
    EXPECT_EQ(w->winListbox->item(1)->text(), QStringLiteral("B페어승:+12,000"));
    EXPECT_EQ(w->winListbox->item(2)->text(), QStringLiteral("P페어승:+12,000"));
    EXPECT_EQ(w->winListbox->item(3)->text(), QStringLiteral("B승:+20,000"));
    EXPECT_EQ(w->mycashListBox->item(0)->text(), QStringLiteral("53,000(40,000)"));
    EXPECT_EQ(w->gameListBox->item(0)->text(), QStringLiteral("B"));
    EXPECT_EQ(w->gameListBox->toolTip(), QStringLiteral("1"));
    EXPECT_EQ(w->guide2->text(), QStringLiteral("총배팅액:13,000\r\n순상금액:40,000"));
    for (QListWidget* l : { w->gameListBox, w->winListbox, w->mycashListBox })
        EXPECT_EQ(l->currentRow(), 0);
    EXPECT_EQ(w->b1cash + w->p3cash + w->b3cash + w->picture_cash, 0);
    EXPECT_EQ(w->Panel29->text(), QStringLiteral("0"));
    // The result reached the scoreboard.
    EXPECT_EQ(w->m_big.mainbox, QStringList { QStringLiteral("0,0") });
    EXPECT_EQ(w->m_bead.mainbox2, QStringList { QStringLiteral("0,0") });
}

TEST_F(WindowTest, GameRecordReadsNewestFirst)
{
    const std::pair<int, int> coups[] = { { 8, 2 }, { 2, 8 }, { 5, 5 } }; // P, B, T
    for (const auto& [p, b] : coups) {
        w->Ptotal = p;
        w->Btotal = b;
        w->Button18Click();
    }
    ASSERT_EQ(w->gameListBox->count(), 3);
    EXPECT_EQ(w->gameListBox->item(0)->text(), QStringLiteral("T"));
    EXPECT_EQ(w->gameListBox->item(1)->text(), QStringLiteral("B"));
    EXPECT_EQ(w->gameListBox->item(2)->text(), QStringLiteral("P"));
    EXPECT_EQ(w->gameListBox->toolTip(), QStringLiteral("3"));
    EXPECT_EQ(w->Bwin->background(), QColor(0, 128, 0));
}
