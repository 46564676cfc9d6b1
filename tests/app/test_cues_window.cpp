// What the table shows so that a player reads it at a glance: the chosen
// chip, each bet area's outcome, the running hand totals, the phase and why
// the loop waits; tooltips, check boxes and lists that stay readable; a top
// bar that goes away on a double click anywhere.
#include "betting/amount.h"
#include "cards/shoe.h"
#include "store/seal.h"
#include "store/sitesettings.h"
#include "widgets/panel.h"
#include "widgets/picture.h"
#include "windowfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <functional>

namespace {
void writeSettings(const QString& dir, const QByteArray& lines)
{
    writeFile(dir + QStringLiteral("/ddeffexg.ini"), "[dxgets1]\r\n" + lines);
}

// How a label's background and text look, read from its pixels: the colour
// at one corner inside and the colour farthest from it.
std::pair<QColor, QColor> looks(QWidget* widget)
{
    const QImage img = widget->grab().toImage();
    const QColor back = img.pixelColor(img.width() - 3, img.height() / 2);
    QColor text = back;
    int best = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            const int d = qAbs(c.red() - back.red()) + qAbs(c.green() - back.green()) + qAbs(c.blue() - back.blue());
            if (d > best)
                best = d, text = c;
        }
    return { back, text };
}

int lightness(const QColor& c) { return (299 * c.red() + 587 * c.green() + 114 * c.blue()) / 1000; }
} // namespace

class CuesTest : public WindowTest {
protected:
    QString chosenChips()
    {
        QStringList out;
        for (int i = 0; i < 5; ++i) {
            const auto* b = ui->find<QToolButton>(controls::chip(i));
            if (b->property("chosen").toBool() && b->graphicsEffect())
                out << b->text();
        }
        return out.join(' ');
    }

    QStringList outcomeTexts()
    {
        QStringList out;
        for (int i = 0; i < 7; ++i) {
            const auto* o = ui->find<QLabel>(controls::outcome(table::Area(i)));
            out << (o->isHidden() ? QString() : o->text());
        }
        return out;
    }

    // A continued table in its betting phase with `bankroll` to stake, its
    // window active.
    void openBetting(int bankroll = 1000000)
    {
        writeSettings(dir.path(),
            "jxtxt=" + store::sealText(QString::number(bankroll), store::SiteSettings {}.sealKey).toUtf8() + "\r\n");
        nextAnswer = QMessageBox::No;
        w->startSession();
        drain();
        w->activateWindow();
        drain();
    }

    // Places `amount` on an area with the 10,000 and 1,000 chips.
    void stake(table::Area area, int amount)
    {
        ui->click(Control::Chip10000);
        for (; amount >= 10000; amount -= 10000)
            ui->click(controls::area(area));
        ui->click(Control::Chip1000);
        for (; amount >= 1000; amount -= 1000)
            ui->click(controls::area(area));
    }

    QString read() { return ui->find<QLabel>(Control::Phase)->text(); }
    bool noticeShown() { return !ui->find(Control::PhaseNotice)->isHidden(); }
};

TEST_F(CuesTest, ChosenChipIsMarkedAfterAClickARestoreAndWhileBettingIsClosed)
{
    EXPECT_EQ(chosenChips(), QString()); // no chip yet
    openBetting();
    auto* chip = ui->find<QToolButton>(Control::Chip100000);
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    EXPECT_EQ(chosenChips(), QStringLiteral("100,000"));
    // A second click on the chosen chip keeps it chosen.
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    EXPECT_EQ(chosenChips(), QStringLiteral("100,000"));
    ui->click(Control::Chip1000);
    EXPECT_EQ(chosenChips(), QStringLiteral("1,000"));
    for (int i = 0; i < 15; ++i)
        w->table().tick();
    ASSERT_FALSE(ui->find(Control::BettingControls)->isEnabled());
    EXPECT_EQ(chosenChips(), QStringLiteral("1,000"));

    struct Case {
        const char* saved;
        const char* chosen;
    };
    const Case cases[] = {
        { "mybet=10000000\r\n", "10,000,000" }, { "mybet=10000\r\n", "10,000" },
        { "mybet=2500\r\n", "10,000" }, // not a chip: the chip stays
        { "", "10,000" }, // no key: the chip stays
        { "mybet=0\r\n", "" }, // no chip chosen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        ASSERT_NO_FATAL_FAILURE(writeSettings(dir.path(), c.saved));
        steps().restore();
        EXPECT_EQ(chosenChips(), QString::fromUtf8(c.chosen));
    }
}

TEST_F(CuesTest, EachStakedAreaShowsItsOutcomeFromSettlementUntilBettingOpens)
{
    struct Case {
        const char* name;
        std::vector<int> shoe; // player, banker, player, banker, then third cards
        std::array<int, 7> stakes; // in the order of the areas above
        QStringList texts;
        QStringList kinds;
    };
    const QString minus = QChar(0x2212);
    const Case cases[] = {
        // 2 + 6 = 8 against 4 + 8 = 2: naturals, no third card.
        { "player wins", { 12, 14, 16, 18, 10, 10 }, { 10000, 10000, 0, 0, 0, 0, 0 },
            { "+10,000", minus + "10,000", "", "", "", "", "" }, { "won", "lost", "", "", "", "", "" } },
        // 2 + 3 = 5 draws a ten: 5; banker 5 + ace = 6 stands on a third card of 0.
        { "banker on six pays half", { 12, 15, 13, 11, 10, 10 }, { 10000, 10000, 0, 1000, 0, 0, 0 },
            { minus + "10,000", "+5,000", "", "+12,000", "", "", "" }, { "lost", "won", "", "won", "", "", "" } },
        // 2 + 2 = 4 draws a ten; banker 3 + ace = 4 stands on a third card of 0: a tie at 4.
        { "a tie hands player and banker back", { 12, 13, 22, 11, 10, 10 }, { 10000, 20000, 1000, 1000, 0, 0, 0 },
            { "반환", "반환", "+8,000", minus + "1,000", "", "", "" },
            { "returned", "returned", "won", "lost", "", "", "" } },
        // Fives (0) draw a two: 2; twos (4) draw the king: banker 4 wins, both
        // sides paired, the banker's third card a picture.
        { "pairs and picture", { 15, 12, 25, 22, 12, 203 }, { 0, 1000, 0, 0, 1000, 1000, 2000 },
            { "", "+1,000", "", "", "+11,000", "+11,000", "+16,000" }, { "", "won", "", "", "won", "won", "won" } },
        { "nothing staked", { 19, 10, 10, 10, 10, 10 }, { 0, 0, 0, 0, 0, 0, 0 }, { "", "", "", "", "", "", "" },
            { "", "", "", "", "", "", "" } },
    };
    openBetting();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A betting phase of its own for each coup.
        makeWindow();
        openBetting();
        for (int i = 0; i < 7; ++i)
            stake(table::Area(i), c.stakes[std::size_t(i)]);
        std::vector<int> shoe = c.shoe;
        shoe.resize(20, 11);
        setShoe(shoe);
        for (int i = 0; i < 15; ++i)
            w->table().tick(); // bets close
        steps().deal();
        drain();
        steps().settle();
        drain();
        EXPECT_EQ(outcomeTexts(), c.texts);
        int badgePixels = 0;
        for (int i = 0; i < 7; ++i) {
            SCOPED_TRACE(i);
            const auto* o = ui->find<QLabel>(controls::outcome(table::Area(i)));
            const auto* area = ui->find<QLabel>(controls::area(table::Area(i)));
            EXPECT_EQ(o->property("outcome").toString(), c.kinds[i]);
            // The caption is back to "0" and stays readable beside the outcome.
            EXPECT_EQ(area->text(), QStringLiteral("0"));
            if (!o->isHidden()) {
                EXPECT_EQ(o->parentWidget(), area);
                EXPECT_TRUE(area->rect().contains(o->geometry()));
                EXPECT_GT(o->x(), area->width() / 2 + 8);
                EXPECT_GE(o->width(), o->sizeHint().width()); // the whole text fits
                // The stake it settled stays beside it, above the badge.
                const auto* st = ui->find<QLabel>(controls::outcomeStake(table::Area(i)));
                EXPECT_FALSE(st->isHidden());
                EXPECT_EQ(st->text(), QStringLiteral("배팅 ") + betting::amountText(c.stakes[std::size_t(i)]));
                EXPECT_LE(st->geometry().bottom(), o->geometry().top());
                EXPECT_TRUE(area->rect().contains(st->geometry()));
                // One text size for every badge, whatever its length.
                if (!badgePixels)
                    badgePixels = o->font().pixelSize();
                EXPECT_EQ(o->font().pixelSize(), badgePixels);
                EXPECT_GE(o->font().pixelSize(), 11);
            }
        }
        // A table cleared in the middle (Ctrl+F8 runs the reset) takes them too.
        if (c.texts.first() == "+10,000") {
            w->table().clearTable();
            EXPECT_EQ(outcomeTexts(), QStringList(7, QString()));
        }
    }
}

TEST_F(CuesTest, TheRoundLoopShowsOutcomesForTheLastTicksOfTheCoupUntilBettingOpens)
{
    openBetting(100000);
    cards::Rng rng(7);
    setShoe(cards::buildShoe(rng));
    ui->click(Control::Chip10000);
    ui->click(Control::PlayerArea);
    ui->click(Control::TieArea);
    while (s().round.bettingOpen)
        w->table().tick();
    int shownTicks = 0;
    while (!s().round.bettingOpen) {
        w->table().tick();
        drain();
        const bool shown = !ui->find(Control::Outcome1)->isHidden();
        // Player and Tie both had a stake: both show, from the settlement on.
        EXPECT_EQ(shown, !ui->find(Control::Outcome3)->isHidden());
        EXPECT_EQ(shown, s().round.marker == table::Marker::Settled) << "marker " << int(s().round.marker);
        if (shown)
            ++shownTicks;
    }
    EXPECT_EQ(shownTicks, 3); // counts 3, 2 and 1
    EXPECT_EQ(outcomeTexts(), QStringList(7, QString()));
}

TEST_F(CuesTest, HandTotalsFollowTheCardsAsTheyTurn)
{
    // Player 2 + 3 draws a nine (4); banker 3 + 4 stands (7).
    setShoe({ 12, 23, 13, 24, 19, 45, 11, 11, 11, 11, 11, 11, 11, 11, 11 });
    steps().deal(); // four cards dealt face down
    drain();
    struct Step {
        const char* name;
        std::function<void()> act;
        const char *player, *banker; // "" = no total shown
    };
    // A card back clicked turns its card.
    auto turn = [this](int position) { return [this, position] { ui->click(controls::cardBack(position)); }; };
    const Step sequence[] = {
        { "player's first card", turn(0), "2", "" },
        { "player's second card", turn(1), "5", "" },
        { "banker's first card", turn(3), "5", "3" },
        { "banker's second card", turn(4), "5", "7" },
        { "player's third card, face down", [this] { steps().showPlayerThird(); }, "5", "7" },
        { "player's third card turned", turn(2), "4", "7" },
        { "no banker third card", [this] { steps().showBankerThird(); }, "4", "7" },
        { "nothing to turn", [this] { w->table().turn(5); }, "4", "7" },
        { "cards cleared for betting", [this] { steps().clearCards(); }, "", "" },
    };
    auto shown = [this](Control control) { return ui->shown(control) ? ui->text(control) : QString(); };
    for (const Step& step : sequence) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(shown(Control::PlayerTotal), QString::fromLatin1(step.player));
        EXPECT_EQ(shown(Control::BankerTotal), QString::fromLatin1(step.banker));
    }
    // The final totals are the ones the banners announce.
    EXPECT_EQ(s().coup.playerTotal, 4);
    EXPECT_EQ(s().coup.bankerTotal, 7);
    // Between the side's title and its cards.
    const QWidget* badge = ui->find(Control::PlayerTotal);
    EXPECT_LT(badge->geometry().bottom(), ui->find(Control::Card1)->y());
    EXPECT_EQ(badge->x() + badge->width() / 2, ui->find(Control::PlayerFelt)->width() / 2);
}

TEST_F(CuesTest, PhaseReadsOnTheCountdownInEveryState)
{
    EXPECT_EQ(read(), QStringLiteral("준비")); // before the table is restored
    steps().restore();
    EXPECT_EQ(read(), QStringLiteral("정지")); // restored, the loop not started
    EXPECT_TRUE(noticeShown());

    cards::Rng rng(5);
    setShoe(cards::buildShoe(rng));
    w->table().startPlay();
    w->activateWindow();
    drain();
    EXPECT_EQ(read(), QStringLiteral("배팅"));
    EXPECT_FALSE(noticeShown());
    const QColor bettingColour = ui->find<Panel>(Control::Countdown)->background();
    auto expectState = [&](const char* label, bool notice) {
        EXPECT_EQ(read(), QString::fromUtf8(label));
        EXPECT_NE(ui->find<Panel>(Control::Countdown)->background(), bettingColour);
        EXPECT_EQ(noticeShown(), notice);
    };
    auto expectBetting = [&] {
        EXPECT_EQ(read(), QStringLiteral("배팅"));
        EXPECT_EQ(ui->find<Panel>(Control::Countdown)->background(), bettingColour);
        EXPECT_FALSE(noticeShown());
    };

    {
        SCOPED_TRACE("paused");
        w->table().toggleRunning();
        expectState("정지", true);
        w->table().toggleRunning();
        expectBetting();
    }
    {
        // Through a whole cycle of the loop the word follows the chip bar.
        SCOPED_TRACE("a whole cycle");
        bool sawDealing = false;
        for (int t = 0; t < 31; ++t) {
            w->table().tick();
            drain();
            EXPECT_EQ(read(), s().round.bettingOpen ? QStringLiteral("배팅") : QStringLiteral("딜링")) << "tick " << t;
            if (!s().round.bettingOpen)
                expectState("딜링", false);
            sawDealing = sawDealing || !s().round.bettingOpen;
        }
        EXPECT_TRUE(sawDealing);
        expectBetting();
    }
    {
        SCOPED_TRACE("a new shoe: shuffled, cut, burnt");
        setShoe({});
        steps().deal(); // a deal that finds the shoe empty
        expectState("준비", false);
        w->table().confirmCut();
        expectState("준비", false);
        drain();
        w->table().startPlay();
        expectBetting();
    }

    // The close question says why the table stands; no notice over it.
    bool noticeAtQuestion = true;
    QString labelAtQuestion;
    w->setHooks({ .ask =
                      [&](const QString&, QMessageBox::StandardButtons) {
                          noticeAtQuestion = noticeShown();
                          labelAtQuestion = read();
                          return QMessageBox::Cancel;
                      },
        .openUrl = {},
        .exit = {} });
    w->close();
    drain();
    EXPECT_FALSE(w->isHidden());
    EXPECT_EQ(labelAtQuestion, QStringLiteral("정지"));
    EXPECT_FALSE(noticeAtQuestion);
    EXPECT_EQ(read(), QStringLiteral("배팅"));
    // The countdown itself is untouched: still the number the loop counts.
    EXPECT_EQ(ui->find<QLabel>(Control::Countdown)->text(), QString::number(s().round.countdown));
}

TEST_F(CuesTest, AnInactiveWindowSaysWhyTheGameStands)
{
    openBetting();
    ASSERT_TRUE(w->isActiveWindow());
    EXPECT_FALSE(noticeShown());
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(!w->isActiveWindow());
    EXPECT_EQ(read(), QStringLiteral("대기"));
    ASSERT_TRUE(noticeShown());
    EXPECT_EQ(
        ui->find<QLabel>(Control::PhaseNotice)->text(), QStringLiteral("창이 비활성 상태라 게임이 멈춰 있습니다"));
    // The notice lies over the big road, clear of the cards and the bets.
    EXPECT_TRUE(ui->find(Control::BigRoadBand)->geometry().contains(ui->find(Control::PhaseNotice)->geometry()));
    const int count = s().round.countdown;
    w->table().tick();
    EXPECT_EQ(s().round.countdown, count); // the loop waits, as it always did
    // A pause while inactive reads as the pause, the reason the player gave.
    w->table().toggleRunning();
    EXPECT_EQ(read(), QStringLiteral("정지"));
    w->table().toggleRunning();

    w->activateWindow();
    QTRY_VERIFY(w->isActiveWindow());
    EXPECT_EQ(read(), QStringLiteral("배팅"));
    EXPECT_FALSE(noticeShown());
    w->table().tick();
    EXPECT_EQ(s().round.countdown, count - 1);
}

TEST_F(CuesTest, ADoubleClickAnywhereOnTheTopBarHidesItAndTheFeltsTakeItsPlace)
{
    w->resize(1920, 1080);
    QCoreApplication::processEvents();
    QWidget* bar = ui->find(Control::TopBar);
    for (QWidget* target :
        { ui->find(Control::ProgramName), ui->find(Control::MinimumStake), ui->find(Control::SideLimit), bar }) {
        SCOPED_TRACE(target->objectName().toStdString());
        if (bar->isHidden()) // back through the strip left in its place
            QTest::mouseDClick(ui->find(Control::TopStrip), Qt::LeftButton, {}, QPoint(200, 10));
        ASSERT_FALSE(bar->isHidden());
        QCoreApplication::processEvents();
        const int feltHeight = ui->find(Control::PlayerFelt)->height();
        QTest::mouseDClick(target, Qt::LeftButton, {}, QPoint(4, target->height() / 2));
        EXPECT_TRUE(bar->isHidden());
        QCoreApplication::processEvents();
        // The felts take the bar's place, less the strip that brings it back.
        EXPECT_EQ(ui->find(Control::PlayerFelt)->height(), feltHeight + 50 - ui->find(Control::TopStrip)->height());
        for (auto [side, card] :
            { std::pair { Control::PlayerFelt, Control::Card1 }, std::pair { Control::BankerFelt, Control::Card4 } }) {
            const QWidget* felt = ui->find(side);
            // The felt's picture, its first child, covers it.
            const QWidget* picture = felt->findChildren<Picture*>(Qt::FindDirectChildrenOnly).first();
            EXPECT_EQ(picture->geometry(), felt->rect());
            EXPECT_EQ(ui->find(card)->x(), (felt->width() - (3 * 84 + 2 * 10)) / 2);
            EXPECT_EQ(ui->find(card)->y(), (felt->height() - 112) / 2 - 10);
        }
    }
}

TEST_F(CuesTest, BetAreasKeepTheirPlaceWhileTheStatusLineIsHidden)
{
    QCoreApplication::processEvents();
    const QRect before = ui->find(Control::PlayerArea)->geometry();
    steps().buildShoe(); // a shoe being built hides the status line
    QCoreApplication::processEvents();
    ASSERT_FALSE(ui->shown(Control::Status));
    EXPECT_EQ(ui->find(Control::PlayerArea)->geometry(), before);
    w->table().startPlay();
    QCoreApplication::processEvents();
    EXPECT_EQ(ui->find(Control::PlayerArea)->geometry(), before);
}

TEST_F(CuesTest, TooltipsReadAlikeEverywhereAndTheGameRecordShowsItsCount)
{
    steps().settle();
    steps().settle();
    auto* record = ui->find<QListWidget>(Control::ResultsRecord);
    ASSERT_EQ(record->toolTip(), QStringLiteral("2"));
    // Over the record's lines, where the pointer rests.
    QWidget* lines = record->viewport();
    QHelpEvent over(QEvent::ToolTip, lines->rect().center(), lines->mapToGlobal(lines->rect().center()));
    QCoreApplication::sendEvent(lines, &over);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("2"));

    // Every hint of the table in one readable look, whatever panel it lies on.
    QStringList backs;
    for (QWidget* owner :
        { static_cast<QWidget*>(record), ui->find(Control::DealPosition), ui->find(Control::SideLimit),
            ui->find(Control::Cancel), ui->find(Control::Prediction1), ui->find(Control::Resume) }) {
        SCOPED_TRACE(owner->toolTip().toStdString());
        QToolTip::hideText();
        QToolTip::showText(owner->mapToGlobal(QPoint(2, 2)), owner->toolTip(), owner);
        QWidget* tip = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel") && top->isVisible())
                tip = top;
        ASSERT_NE(tip, nullptr);
        const auto [back, text] = looks(tip);
        EXPECT_GT(qAbs(lightness(text) - lightness(back)), 120)
            << text.name().toStdString() << " on " << back.name().toStdString();
        backs << back.name();
    }
    for (const QString& b : backs)
        EXPECT_EQ(b, backs.first());
    QToolTip::hideText();
}

TEST_F(CuesTest, CheckBoxesShowTheirTickAndRecordListsTheirStyledScrollBar)
{
    for (Control checkBox : { Control::AutoCut, Control::AutoStart }) {
        auto* c = ui->find<QCheckBox>(checkBox);
        SCOPED_TRACE(c->text().toStdString());
        c->resize(c->sizeHint());
        QStyleOptionButton opt;
        opt.initFrom(c);
        const QRect box = c->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, c);
        auto darkPixels = [&] {
            const QImage img = c->grab().toImage();
            int n = 0;
            for (int y = box.top() + 2; y < box.bottom() - 1; ++y)
                for (int x = box.left() + 2; x < box.right() - 1; ++x)
                    n += lightness(img.pixelColor(x, y)) < 110;
            return n;
        };
        c->setChecked(false);
        const int unticked = darkPixels();
        c->setChecked(true);
        EXPECT_GT(darkPixels(), unticked + 6);
        // The caption stays white on the dialog's green.
        EXPECT_EQ(c->palette().color(QPalette::WindowText), QColor(Qt::white));
    }

    auto* wins = ui->find<QListWidget>(Control::WinsRecord);
    for (int i = 0; i < 200; ++i)
        wins->addItem(QStringLiteral("P승:+20,000"));
    QCoreApplication::processEvents();
    QScrollBar* bar = wins->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const QImage img = bar->grab().toImage();
    int white = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            white += lightness(img.pixelColor(x, y)) > 200;
    EXPECT_EQ(white, 0);
}
