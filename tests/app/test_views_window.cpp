// What the views answer on the smallest screen: the scoreboard band over the
// big road leaves the table in view and takes turns with the analysis, every
// action says what it did (the sound, a chip no area takes, a home page that
// is not configured, the cut's countdown, 테이블 값으로), and the results'
// badges stay readable at 1280 × 720.
#include "betting/amount.h"
#include "cards/shoe.h"
#include "lab/analysispanel.h"
#include "lab/strategypage.h"
#include "store/seal.h"
#include "store/sitesettings.h"
#include "widgets/roadgrid.h"
#include "windowfixture.h"

#include "../table/filledtable.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <cmath>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

using table::Area;

namespace {
double pixels(const QWidget* x)
{
    const QFont f = x->font();
    return f.pixelSize() > 0 ? double(f.pixelSize()) : f.pointSizeF() * x->logicalDpiY() / 72.0;
}
} // namespace

class ViewsTest : public WindowTest {
protected:
    // A continued table at 1280 × 720 in its betting phase, `bankroll` to
    // stake, its window active.
    void openBetting(int bankroll = 10000000)
    {
        w->resize(1280, 720);
        w->fetchConfiguration(); // the built-in configuration
        writeFile(path(QStringLiteral("ddeffexg.ini")),
            "[dxgets1]\r\nmybet=0\r\njxtxt="
                + store::sealText(QString::number(bankroll), store::SiteSettings {}.sealKey).toUtf8() + "\r\n");
        nextAnswer = QMessageBox::No;
        w->startSession(); // the offscreen screen is a small one
        drain();
        w->activateWindow();
        QApplication::setActiveWindow(w.get());
        drain();
        ASSERT_TRUE(s().round.bettingOpen);
    }
    QLabel* toast() const { return ui->find<QLabel>(Control::Toast); }
    QLabel* confirmation() const { return ui->find<QLabel>(Control::Confirmation); }
    bool dimmed(Control chip) const { return ui->find(chip)->property("beyondLimits").toBool(); }
};

// Open, the band takes exactly the big road's place, with the top bar and
// with its strip: the status line, the bet areas with their headers and the
// felts with the hand totals stay in view, all three derived roads lie
// wholly inside it, and the big road comes back at its full height.
TEST_F(ViewsTest, TheBandOverTheBigRoadLeavesTheTableInView)
{
    ASSERT_NO_FATAL_FAILURE(openBetting());
    ASSERT_FALSE(ui->shown(Control::LowerBand));
    const int roadHeight = ui->geometry(Control::BigRoad).height();
    const auto* road = ui->find<RoadGrid>(Control::BigRoad);
    ASSERT_EQ(roadHeight, road->rows() * road->cellPx() + 2);
    for (bool topBar : { true, false }) {
        SCOPED_TRACE(topBar ? "top bar" : "strip");
        if (!topBar)
            ui->doubleClick(Control::TopBar);
        ui->key(Qt::Key_G);
        ASSERT_TRUE(ui->shown(Control::LowerBand));
        EXPECT_TRUE(ui->checked(Control::ScoreboardButton));
        const QRect band = ui->geometry(Control::LowerBand);
        EXPECT_EQ(band, ui->geometry(Control::BigRoadBand));
        for (Control below : { Control::Status, Control::PlayerFelt, Control::BankerFelt, Control::PlayerArea,
                 Control::BankerArea, Control::WinsRecord }) {
            SCOPED_TRACE(controls::objectName(below).toStdString());
            EXPECT_GE(ui->geometry(below).top(), band.bottom() + 1);
        }
        // The bet areas' headers lie between the status line and the areas.
        EXPECT_GE(ui->geometry(Control::PlayerArea).top() - ui->geometry(Control::Status).bottom(), 20);
        for (Control inside : { Control::DerivedRoad1, Control::DerivedRoad2, Control::DerivedRoad3, Control::BeadPlate,
                 Control::BettingTime, Control::DealPosition, Control::HomePage }) {
            SCOPED_TRACE(controls::objectName(inside).toStdString());
            EXPECT_TRUE(band.contains(ui->geometry(inside))) << "cut off by the band's edge";
        }
        ui->key(Qt::Key_G);
        EXPECT_FALSE(ui->shown(Control::LowerBand));
        EXPECT_TRUE(ui->shown(Control::BigRoad));
        EXPECT_EQ(ui->geometry(Control::BigRoad).height(), roadHeight);
    }
}

// The band and the analysis panel take turns over the big road: opening
// one, by key or by button, closes the other, and each button is lit only
// while its overlay is the one open.
TEST_F(ViewsTest, OneOverlayOverTheBigRoadAtATime)
{
    ASSERT_NO_FATAL_FAILURE(openBetting());
    struct Way {
        const char* name;
        std::function<void()> band, analysis;
    };
    const Way ways[] = {
        { "keys", [this] { ui->key(Qt::Key_G); }, [this] { ui->key(Qt::Key_A); } },
        { "buttons", [this] { ui->click(Control::ScoreboardButton); }, [this] { ui->click(Control::Analysis); } },
    };
    auto open = [this](bool band, bool analysis) {
        EXPECT_EQ(ui->shown(Control::LowerBand), band);
        EXPECT_EQ(ui->checked(Control::ScoreboardButton), band);
        EXPECT_EQ(ui->shown(Control::AnalysisPanel), analysis);
        EXPECT_EQ(ui->checked(Control::Analysis), analysis);
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.band();
        open(true, false);
        way.analysis();
        open(false, true);
        way.band();
        open(true, false);
        way.band();
        open(false, false);
        way.analysis();
        open(false, true);
        way.analysis();
        open(false, false);
    }
}

// M and the sound button both switch the sound, say so beside the button,
// and the button's icon and hint follow the table's setting.
TEST_F(ViewsTest, TheSoundSaysWhetherItIsOn)
{
    ASSERT_NO_FATAL_FAILURE(openBetting());
    auto* button = ui->find<QToolButton>(Control::SoundButton);
    ASSERT_TRUE(ui->shown(Control::SoundButton));
    struct Way {
        const char* name;
        std::function<void()> act;
    };
    const Way ways[]
        = { { "M", [this] { ui->key(Qt::Key_M); } }, { "the button", [this] { ui->click(Control::SoundButton); } } };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        for (int i = 0; i < 2; ++i) {
            const bool was = s().preferences.soundOn;
            const qint64 icon = button->icon().cacheKey();
            way.act();
            ASSERT_EQ(s().preferences.soundOn, !was);
            EXPECT_TRUE(confirmation()->isVisible());
            EXPECT_EQ(confirmation()->text(), was ? QStringLiteral("소리 끔") : QStringLiteral("소리 켬"));
            const QRect at = ui->geometry(Control::SoundButton);
            const QRect shown = confirmation()->geometry();
            EXPECT_TRUE(shown.bottom() < at.top() + 8 || shown.top() > at.bottom() - 8) << "toast over the button";
            EXPECT_LT(qAbs(shown.center().x() - at.center().x()), shown.width());
            EXPECT_NE(button->icon().cacheKey(), icon);
            EXPECT_TRUE(ui->hint(Control::SoundButton).startsWith(was ? "소리 끔" : "소리 켬"));
            EXPECT_FALSE(toast()->isVisible()) << "nothing was refused";
        }
    }
}

// A chip above every area's limit is greyed with the reason as its hint,
// said also when it is chosen; a configuration that raises the limits
// brings it back, one that lowers them greys more.
TEST_F(ViewsTest, AChipNoAreaTakesIsGreyedUntilTheLimitsTakeIt)
{
    ASSERT_NO_FATAL_FAILURE(openBetting());
    struct Case {
        int main, side;
        std::vector<int> greyed; // chip indexes
        const char* highest;
    };
    const Case cases[] = {
        { 1000000, 1000000, { 4 }, "1,000,000" }, // the built-in configuration
        { 10000000, 1000000, {}, "" },
        { 1000000, 20000000, {}, "" },
        { 500000, 300000, { 3, 4 }, "500,000" },
        { 5000000, 1000000, { 4 }, "5,000,000" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.main << " / " << c.side);
        w->table().applyConfiguration(filled::configText(1000, c.main, c.side, 10000000));
        drain();
        for (int i = 0; i < 5; ++i) {
            const Control chip = controls::chip(i);
            const bool greyed = std::find(c.greyed.begin(), c.greyed.end(), i) != c.greyed.end();
            EXPECT_EQ(dimmed(chip), greyed) << controls::kChipValues[i];
            EXPECT_EQ(ui->hint(chip),
                greyed ? QStringLiteral("%1 칩은 모든 구역의 배팅 한도(최대 %2)보다 커서 걸 수 없습니다")
                             .arg(betting::amountText(controls::kChipValues[i]), QLatin1String(c.highest))
                       : QString());
        }
    }
    // Chosen all the same, and said beside the chip, by click and by key.
    w->table().applyConfiguration(filled::configText(1000, 1000000, 1000000, 10000000));
    drain();
    for (bool byKey : { false, true }) {
        SCOPED_TRACE(byKey ? "key 5" : "click");
        ui->click(Control::Chip1000);
        if (byKey)
            ui->key(Qt::Key_5);
        else
            ui->click(Control::Chip10000000);
        EXPECT_EQ(s().money.chip(), 10000000);
        EXPECT_TRUE(toast()->isVisible());
        EXPECT_EQ(toast()->text(), ui->hint(Control::Chip10000000));
    }
}

// The home-page button says, greyed, that no home page is configured, and
// plainly what it does when one is.
TEST_F(ViewsTest, TheHomePageButtonSaysWhetherItHasAPage)
{
    const QString none = QStringLiteral("홈페이지 주소가 설정되지 않았습니다");
    const std::pair<const char*, bool> cases[] = {
        { "Pellam\r\n\r\n\r\n", false },
        { "Pellam\r\nmyurl\r\n\r\n", false },
        { "Pellam\r\nfile:///etc/passwd\r\n\r\n", false },
        { "Pellam\r\nhttps://pellam.example/\r\n\r\n", true },
    };
    for (const auto& [config, link] : cases) {
        SCOPED_TRACE(config);
        w->table().applyConfiguration(QString::fromUtf8(config));
        drain();
        EXPECT_EQ(ui->find(Control::HomePage)->property("noLink").toBool(), !link);
        EXPECT_EQ(ui->hint(Control::HomePage).startsWith(none), !link);
        EXPECT_TRUE(ui->enabled(Control::HomePage)) << "it still closes the table, as it always did";
    }
}

// The cut's countdown shows only while 자동커팅 counts; while it does not,
// a hint in its place says what ticking it does.
TEST_F(ViewsTest, TheCutsCountdownShowsOnlyWhileItCounts)
{
    nextAnswer = QMessageBox::Yes; // a new game: the cut is offered
    w->startSession();
    drain();
    ASSERT_TRUE(s().shoe.cutOpen);
    for (bool on : { false, true, false }) {
        SCOPED_TRACE(on);
        w->table().setAutoCut(on);
        drain();
        EXPECT_EQ(ui->shown(Control::AutoCutCountdown), on);
        EXPECT_EQ(ui->shown(Control::AutoCutHint), !on);
        if (!on) {
            EXPECT_EQ(ui->text(Control::AutoCutHint), QStringLiteral("켜면 5초 뒤\n저절로 커팅"));
        }
    }
    w->table().setAutoCut(true);
    w->table().autoTick();
    drain();
    EXPECT_EQ(ui->text(Control::AutoCutCountdown), QStringLiteral("4"));
}

// 테이블 값으로 lights the moment a number differs from the table's and
// goes out when every number is the table's again, typed back or reset.
TEST_F(ViewsTest, FromTheTableLightsAsSoonAsANumberDiffers)
{
    StrategyPage* page = w->analysisPanel()->strategyPage();
    page->setTable({ .minBet = 1000,
        .maxBet = 1000000,
        .tieMaxBet = 500000,
        .bankroll = 3000000,
        .rechargeLevel = 10000000,
        .historyPath = {},
        .coups = 0 });
    auto* fromTable = ui->find<QPushButton>(Control::StrategyFromTable);
    EXPECT_FALSE(fromTable->isEnabled());
    struct Case {
        Control input;
        int other, table;
    };
    const Case cases[] = {
        { Control::StrategyUnit, 5000, 1000 },
        { Control::StrategyBankroll, 2000000, 3000000 },
        { Control::StrategyMinimum, 2000, 1000 },
        { Control::StrategyMaximum, 800000, 1000000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(controls::objectName(c.input).toStdString());
        auto* box = ui->find<QSpinBox>(c.input);
        box->setValue(c.other);
        EXPECT_TRUE(fromTable->isEnabled()) << "at once, not at the next coup";
        box->setValue(c.table);
        EXPECT_FALSE(fromTable->isEnabled());
        box->setValue(c.other);
        ui->find<QPushButton>(Control::StrategyFromTable)->click();
        EXPECT_EQ(box->value(), c.table);
        EXPECT_FALSE(fromTable->isEnabled());
    }
}

// After a settlement with a stake on every area, every result badge and
// the stake over it are at least 11 px at 1280 × 720, and whole.
TEST_F(ViewsTest, TheResultBadgesAreReadableAtTheSmallestScreen)
{
    ASSERT_NO_FATAL_FAILURE(openBetting(20000000));
    w->table().applyConfiguration(filled::configText(1000, 20000000, 1000000, 10000000));
    drain();
    // A third card for no one, Player wins; the rest of a shoe after it.
    std::vector<int> shoe = filled::coupFront(9, 6);
    cards::Rng rng(5);
    const std::vector<int> rest = cards::buildShoe(rng);
    shoe.insert(shoe.end(), rest.begin(), rest.begin() + 200);
    setShoe(shoe);
    ui->click(Control::Chip1000000);
    for (int i = 0; i < table::kAreaCount; ++i)
        ui->click(controls::area(Area(i)));
    ui->click(Control::Chip10000000);
    ui->click(Control::PlayerArea);
    ASSERT_EQ(s().money.stakes().player, 11000000);
    ASSERT_EQ(s().money.stakes().total(), 17000000);
    steps().deal();
    drain();
    steps().settle();
    drain();
    for (int i = 0; i < table::kAreaCount; ++i) {
        SCOPED_TRACE(i);
        for (Control c : { controls::outcome(Area(i)), controls::outcomeStake(Area(i)) }) {
            auto* label = ui->find<QLabel>(c);
            ASSERT_TRUE(label->isVisible()) << controls::objectName(c).toStdString();
            label->ensurePolished();
            EXPECT_GE(pixels(label), 11) << label->text().toStdString();
            const int needs = QFontMetrics(label->font()).horizontalAdvance(label->text());
            EXPECT_GE(label->contentsRect().width(), needs) << label->text().toStdString() << " is cut";
            EXPECT_TRUE(ui->find(controls::area(Area(i)))->rect().contains(label->geometry()));
        }
    }
}

// 덱 위치 shows how far a continued table's shoe is dealt from its first
// frame, not only from its next coup.
TEST_F(ViewsTest, TheDealPositionOfAContinuedTableIsRightAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(openBetting());
    cards::Rng rng(5);
    std::vector<int> shoe = cards::buildShoe(rng);
    shoe.resize(300);
    setShoe(shoe);
    ui->click(Control::Chip10000);
    ui->click(Control::BankerArea);
    steps().deal();
    drain();
    steps().settle();
    drain();
    const int left = int(s().shoe.cards.size());
    ASSERT_LT(left, 300);

    makeWindow();
    nextAnswer = QMessageBox::No;
    w->startSession();
    drain();
    ASSERT_EQ(int(s().shoe.cards.size()), left);
    EXPECT_EQ(ui->value(Control::DealPosition), cards::kShoeSize - left);
}

// The open lists of the settings (the deal speed, the table's pace) are
// light text on a dark ground, every item of them.
TEST_F(ViewsTest, TheSettingsListsAreReadable)
{
    ASSERT_NO_FATAL_FAILURE(openBetting());
    ui->find<QToolButton>(Control::Settings)->click();
    drain();
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    for (Control list : { Control::SettingsDealSpeed, Control::SettingsPace }) {
        SCOPED_TRACE(controls::objectName(list).toStdString());
        auto* box = ui->find<QComboBox>(list);
        box->showPopup();
        drain();
        QAbstractItemView* view = box->view();
        ASSERT_TRUE(view->isVisible());
        // An item as the list paints it, away from the chosen one.
        const int other = box->currentIndex() == 0 ? 1 : 0;
        const QImage shot = view->viewport()->grab(view->visualRect(box->model()->index(other, 0))).toImage();
        ASSERT_FALSE(shot.isNull());
        // The ground at the item's right end, and the glyphs' colour: the
        // pixel farthest from the ground.
        const QColor ground = shot.pixelColor(shot.width() - 2, shot.height() / 2);
        const double back = luminance(ground);
        QColor ink = ground;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (std::abs(luminance(shot.pixelColor(x, y)) - back) > std::abs(luminance(ink) - back))
                    ink = shot.pixelColor(x, y);
        const double text = luminance(ink);
        EXPECT_GT((std::max(text, back) + 0.05) / (std::min(text, back) + 0.05), 7.0)
            << ink.name().toStdString() << " on " << ground.name().toStdString();
        EXPECT_LT(back, 0.1) << "a dark ground, as the dialog's";
        box->hidePopup();
        drain();
    }
}
