// The chips and bet areas under real clicks, and how the window shows the
// bankroll, the banners and the records.
#include "windowfixture.h"
#include "table/tablesteps.h"

#include <QTest>

namespace {
void click(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The table amounts of the configuration with a recharge level of `level`.
QString amounts(int level)
{
    return QStringLiteral("Table\r\nh\r\nx\r\n1000\r\n1000000\r\n1000000\r\n%1\r\n").arg(level);
}
} // namespace

TEST_F(WindowTest, ChipsAndAreasTakeRealClicks)
{
    table::Table& t = w->table();
    t.applyConfiguration(amounts(100000));
    table::TableSteps(t).refill();
    t.startPlay();
    click(w->findChild<QToolButton*>("SpeedButton5"));
    EXPECT_EQ(t.state().money.chip(), 10000);
    EXPECT_EQ(w->findChild<QLabel*>("cash2")->text(), QStringLiteral("10,000"));
    // What takes the click, and the area panel that shows the stake.
    const std::pair<const char*, const char*> areas[] = {
        { "Panel30", "Panel30" },
        { "SpeedButton9", "Panel29" },
        { "Panel34", "Panel34" },
        { "SpeedButton11", "Panel32" },
        { "Panel38", "Panel38" },
        { "Panel36", "Panel36" },
        { "Panel56", "Panel56" },
    };
    for (std::size_t i = 0; i < std::size(areas); ++i) {
        SCOPED_TRACE(areas[i].first);
        click(w->findChild<QWidget*>(areas[i].first));
        EXPECT_EQ(t.state().money.stakes().byArea()[i], 10000);
        EXPECT_EQ(w->findChild<QLabel*>(areas[i].second)->text(), QStringLiteral("10,000"));
    }
    EXPECT_EQ(t.state().money.bankroll(), 30000);
    EXPECT_EQ(w->findChild<QLabel*>("cash1")->text(), QStringLiteral("30,000"));

    // Cancel gives every stake back.
    click(w->findChild<QToolButton*>("zero_betting"));
    EXPECT_EQ(t.state().money.bankroll(), 100000);
    for (std::size_t i = 0; i < std::size(areas); ++i) {
        EXPECT_EQ(t.state().money.stakes().byArea()[i], 0);
        EXPECT_EQ(w->findChild<QLabel*>(areas[i].second)->text(), QStringLiteral("0"));
    }
    EXPECT_EQ(t.state().money.chip(), 10000);

    // The recharge button, when a recharge is due.
    t.applyConfiguration(amounts(10000000));
    click(w->findChild<QToolButton*>("SpeedButton16"));
    EXPECT_EQ(t.state().money.bankroll(), 10000000);
    EXPECT_EQ(w->findChild<QLabel*>("cash1")->text(), QStringLiteral("10,000,000"));
}

TEST_F(WindowTest, SettlementShowsBannersAndSelectsTheNewestRecords)
{
    // A coup as the saved table holds it: banker 7 over player 5 with both
    // pairs and a picture, 13,000 staked.
    writeFile(path("fdeffexg.ini"),
        "[pellamgets1]\r\nb1cash=10000\r\np3cash=1000\r\nb3cash=1000\r\npicture_cash=1000\r\n"
        "card1=13\r\ncard2=23\r\ncard4=101\r\ncard5=401\r\ncard6=203\r\nptotal=5\r\nbtotal=7\r\n");
    w->openfClick();
    w->Button18Click();
    auto* bwin = w->findChild<Panel*>("Bwin");
    auto* pwin = w->findChild<Panel*>("Pwin");
    EXPECT_EQ(bwin->text(), QStringLiteral("7점수로 뱅커승리입니다."));
    EXPECT_EQ(pwin->text(), QStringLiteral("5점수로 패배입니다."));
    EXPECT_FALSE(bwin->isHidden());
    EXPECT_FALSE(pwin->isHidden());
    EXPECT_EQ(bwin->background(), QColor(255, 0, 0));
    EXPECT_EQ(pwin->background(), QColor(Qt::black));
    EXPECT_EQ(bwin->textColour(), QColor(Qt::white));
    EXPECT_EQ(w->findChild<QLabel*>("cash1")->text(), QStringLiteral("53,000"));
    auto* wins = w->findChild<QListWidget*>("winListbox");
    auto* cash = w->findChild<QListWidget*>("mycashListBox");
    auto* game = w->findChild<QListWidget*>("gameListBox");
    EXPECT_EQ(items(wins),
        (QStringList { QStringLiteral("픽처승:+9,000"), QStringLiteral("B페어승:+12,000"),
            QStringLiteral("P페어승:+12,000"), QStringLiteral("B승:+20,000") }));
    ASSERT_GT(cash->count(), 0);
    EXPECT_EQ(cash->item(0)->text(), QStringLiteral("53,000(40,000)"));
    EXPECT_EQ(items(game), QStringList { QStringLiteral("B") });
    EXPECT_EQ(game->toolTip(), QStringLiteral("1"));
    EXPECT_EQ(w->findChild<QLabel*>("guide2")->text(), QStringLiteral("총배팅액:13,000\r\n순상금액:40,000"));
    for (QListWidget* l : { game, wins, cash })
        EXPECT_EQ(l->currentRow(), 0);
    EXPECT_EQ(w->findChild<QLabel*>("Panel29")->text(), QStringLiteral("0"));

    // A tie turns the banner green; the newest result reads first.
    writeFile(path("fdeffexg.ini"), "[pellamgets1]\r\nptotal=5\r\nbtotal=5\r\n");
    w->openfClick();
    w->Button18Click();
    EXPECT_EQ(bwin->background(), QColor(0, 128, 0));
    EXPECT_EQ(items(game), (QStringList { QStringLiteral("T"), QStringLiteral("B") }));
    EXPECT_EQ(game->toolTip(), QStringLiteral("2"));
}
