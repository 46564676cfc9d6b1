// The chips and bet areas under real clicks, and how the window shows the
// bankroll, the banners and the records.
#include "widgets/panel.h"
#include "windowfixture.h"

#include <QListWidget>
#include <QTest>
#include <QToolButton>

namespace {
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
    steps().refill();
    t.startPlay();
    ui->click(Control::Chip10000);
    EXPECT_EQ(t.state().money.chip(), 10000);
    EXPECT_EQ(ui->text(Control::ChipValue), QStringLiteral("10,000"));
    // A click anywhere on an area stakes the chip there, also on the small
    // button in its corner.
    for (int i = 0; i < table::kAreaCount; ++i) {
        SCOPED_TRACE(i);
        QWidget* area = ui->find(controls::area(table::Area(i)));
        if (i % 2 == 1) {
            QWidget* corner = area->findChildren<QToolButton*>().first();
            QTest::mouseClick(corner, Qt::LeftButton, {}, corner->rect().center());
        } else {
            ui->click(controls::area(table::Area(i)));
        }
        EXPECT_EQ(t.state().money.stakes().byArea()[std::size_t(i)], 10000);
        EXPECT_EQ(ui->text(controls::area(table::Area(i))), QStringLiteral("10,000"));
    }
    EXPECT_EQ(t.state().money.bankroll(), 30000);
    EXPECT_EQ(ui->text(Control::Bankroll), QStringLiteral("30,000"));

    // Cancel gives every stake back.
    ui->click(Control::Cancel);
    EXPECT_EQ(t.state().money.bankroll(), 100000);
    for (int i = 0; i < table::kAreaCount; ++i) {
        EXPECT_EQ(t.state().money.stakes().byArea()[std::size_t(i)], 0);
        EXPECT_EQ(ui->text(controls::area(table::Area(i))), QStringLiteral("0"));
    }
    EXPECT_EQ(t.state().money.chip(), 10000);

    // The recharge button, when a recharge is due.
    t.applyConfiguration(amounts(10000000));
    ui->click(Control::Recharge);
    EXPECT_EQ(t.state().money.bankroll(), 10000000);
    EXPECT_EQ(ui->text(Control::Bankroll), QStringLiteral("10,000,000"));
}

TEST_F(WindowTest, SettlementShowsBannersAndSelectsTheNewestRecords)
{
    // A coup as the saved table holds it: banker 7 over player 5 with both
    // pairs and a picture, 13,000 staked.
    writeFile(path("fdeffexg.ini"),
        "[pellamgets1]\r\nb1cash=10000\r\np3cash=1000\r\nb3cash=1000\r\npicture_cash=1000\r\n"
        "card1=13\r\ncard2=23\r\ncard4=101\r\ncard5=401\r\ncard6=203\r\nptotal=5\r\nbtotal=7\r\n");
    steps().restore();
    steps().settle();
    auto* bwin = ui->find<Panel>(Control::BankerBanner);
    auto* pwin = ui->find<Panel>(Control::PlayerBanner);
    EXPECT_EQ(bwin->text(), QStringLiteral("7점수로 뱅커승리입니다."));
    EXPECT_EQ(pwin->text(), QStringLiteral("5점수로 패배입니다."));
    EXPECT_FALSE(bwin->isHidden());
    EXPECT_FALSE(pwin->isHidden());
    EXPECT_EQ(bwin->background(), QColor(255, 0, 0));
    EXPECT_EQ(pwin->background(), QColor(Qt::black));
    EXPECT_EQ(bwin->textColour(), QColor(Qt::white));
    EXPECT_EQ(ui->text(Control::Bankroll), QStringLiteral("53,000"));
    EXPECT_EQ(ui->lines(Control::WinsRecord),
        (QStringList { QStringLiteral("픽처승:+9,000"), QStringLiteral("B페어승:+12,000"),
            QStringLiteral("P페어승:+12,000"), QStringLiteral("B승:+20,000") }));
    ASSERT_FALSE(ui->lines(Control::BankrollsRecord).isEmpty());
    EXPECT_EQ(ui->lines(Control::BankrollsRecord).first(), QStringLiteral("53,000(40,000)"));
    EXPECT_EQ(ui->lines(Control::ResultsRecord), QStringList { QStringLiteral("B") });
    EXPECT_EQ(ui->hint(Control::ResultsRecord), QStringLiteral("1"));
    EXPECT_EQ(ui->text(Control::Status), QStringLiteral("총배팅액:13,000\r\n순상금액:40,000"));
    for (Control record : { Control::ResultsRecord, Control::WinsRecord, Control::BankrollsRecord })
        EXPECT_EQ(ui->find<QListWidget>(record)->currentRow(), 0);
    EXPECT_EQ(ui->text(Control::BankerArea), QStringLiteral("0"));

    // A tie turns the banner green; the newest result reads first.
    writeFile(path("fdeffexg.ini"), "[pellamgets1]\r\nptotal=5\r\nbtotal=5\r\n");
    steps().restore();
    steps().settle();
    EXPECT_EQ(bwin->background(), QColor(0, 128, 0));
    EXPECT_EQ(ui->lines(Control::ResultsRecord), (QStringList { QStringLiteral("T"), QStringLiteral("B") }));
    EXPECT_EQ(ui->hint(Control::ResultsRecord), QStringLiteral("2"));
}
