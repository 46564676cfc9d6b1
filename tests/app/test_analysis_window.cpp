// The analysis panel on the table: the odds shown are the odds tool's for
// the saved shoe, each bet area's hint gives its bet's edge, the shoe and
// the session are shown across restarts and shoes, a bet that turns in the
// player's favour says so (and stops saying so once it no longer does), the
// chart of a hand-made history starts, marks and labels as a player reads
// it, and the strategy page works out what the strategy tool works out
// without ever holding the window up. The history the panel is drawn from is
// the table's (tests/table/test_history_table.cpp).
#include "windowfixture.h"

#include "../analysis/settledcoup.h"
#include "../table/filledtable.h"
#include "analysis/historyfile.h"
#include "lab/analysispanel.h"
#include "lab/betnames.h"
#include "charts/bankrollchart.h"
#include "cards/shoe.h"
#include "charts/distributionchart.h"
#include "lab/oddstable.h"
#include "charts/ruincurve.h"
#include "strategy/sampledrun.h"
#include "lab/strategypage.h"
#include "widgets/panel.h"

#include <QLabel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QApplication>
#include <cmath>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

using analysis::Odds;
using strategy::System;

namespace {
const char* kKeys[Odds::BetCount] = { "player", "banker", "tie", "super6", "player_pair", "banker_pair", "picture" };

// Turns the event loop until `done`; the bound only keeps a broken build
// from hanging the run, nothing is measured by it.
template <class F> bool turnUntil(F done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 180000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

qint64 amountOf(const QString& text) { return QString(text).remove(QLatin1Char(',')).toLongLong(); }

bool overlap(const std::vector<ChartAxis::Label>& labels)
{
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = i + 1; j < labels.size(); ++j)
            if (labels[i].rect.intersects(labels[j].rect))
                return true;
    return false;
}
} // namespace

class AnalysisTest : public WindowTest {
protected:
    static void drain()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    const table::State& s() const { return w->table().state(); }

    // The table continued (the start question answered No) and betting,
    // 10,000 chosen.
    void continueTable()
    {
        nextAnswer = QMessageBox::No;
        w->startSession();
        drain(); // the answer arrives as an event of its own
        ASSERT_TRUE(s().round.bettingOpen);
        w->table().applyConfiguration(filled::configText(1000, 1000000, 1000000, 1000000));
        steps().refill();
        ui->click(Control::Chip10000);
    }

    // A shoe for many coups, then the table continued.
    void startTable()
    {
        continueTable();
        cards::Rng rng(5);
        std::vector<int> shoe = cards::buildShoe(rng);
        shoe.resize(300);
        setShoe(shoe);
    }

    // One coup with 10,000 on Player and on Tie, dealt and settled.
    void playCoup()
    {
        ui->click(Control::PlayerArea);
        ui->click(Control::TieArea);
        steps().deal();
        drain();
        steps().settle();
    }

    void TearDown() override
    {
        // A thread of the strategy page still at work ends before the next
        // test's window.
        if (w && w->analysisPanel()) {
            EXPECT_TRUE(turnUntil([&] { return w->analysisPanel()->strategyPage()->evaluator()->idle(); }));
        }
    }

    // The history the next run of the table reads: the session below, in
    // its file in the table's folder.
    void writeHistory(const std::vector<analysis::HistoryRecord>& records)
    {
        const analysis::HistoryFile file(path(QLatin1String(analysis::HistoryFile::kFileName)));
        for (const analysis::HistoryRecord& r : records)
            ASSERT_TRUE(file.append(r));
    }

    // A first run: one coup watched at a bankroll of 0, 재충전 to 10,000,000,
    // three coups of shoe 1, 재충전 again, and three coups of shoe 2.
    static std::vector<analysis::HistoryRecord> handMadeSession()
    {
        using namespace settledcoup;
        std::vector<analysis::HistoryRecord> h;
        int bankroll = 0;
        auto play = [&](int shoe, const std::vector<int>& order, const betting::Stakes& stakes) {
            const int coup = !h.empty() && h.back().shoe == shoe ? h.back().coup + 1 : 1;
            h.push_back(settled(shoe, coup, order, stakes, bankroll));
            bankroll = h.back().bankroll;
        };
        play(1, kBankerWins, {});
        bankroll = 10'000'000;
        play(1, kPlayerPairs, { .banker = 1'000'000 }); // 9,000,000
        play(1, kBankerWins, { .player = 1'000'000 }); // 8,000,000
        play(1, kBankerWins, { .banker = 500'000 }); // 8,500,000
        bankroll = 10'000'000;
        play(2, kSuper6, { .banker = 1'000'000 }); // 10,500,000
        play(2, kTieNaturals, { .tie = 100'000 }); // 11,300,000
        play(2, kBankerWins, {}); // 11,300,000
        return h;
    }

    StrategyPage* openStrategy()
    {
        if (w->analysisPanel()->isHidden())
            ui->click(Control::Analysis);
        w->analysisPanel()->showPage(AnalysisPanel::Page::Strategy);
        return w->analysisPanel()->strategyPage();
    }

    static bool showsResultFor(const StrategyPage* page, const strategy::Plan& p)
    {
        return turnUntil([&] { return page->shown() && page->shown()->plan == p; });
    }

    // The strategy tool's exact figures for a plan.
    static QJsonObject toolExact(const strategy::Plan& p)
    {
        QStringList args { "strategy", "--system", QLatin1String(System::name(p.kind)), "--unit",
            QString::number(p.unit), "--bankroll", QString::number(p.rules.bankroll), "--coups",
            QString::number(p.rules.coups), "--min", QString::number(p.minBet), "--max", QString::number(p.maxBet),
            "--exact", "--json" };
        if (p.area != System::Area::None)
            args << "--bet" << QLatin1String(System::areaName(p.area));
        if (p.rules.target)
            args << "--target" << QString::number(*p.rules.target);
        if (p.rules.stopLoss)
            args << "--stop-loss" << QString::number(*p.rules.stopLoss);
        QProcess sim;
        sim.start(QStringLiteral(SIM_EXE), args);
        EXPECT_TRUE(sim.waitForFinished(60000));
        EXPECT_EQ(sim.exitCode(), 0) << sim.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(sim.readAllStandardOutput()).object();
    }

    static strategy::Plan plan(System::Kind kind, System::Area area, qint64 unit, qint64 bankroll, int coups,
        std::optional<qint64> target = {}, std::optional<qint64> stopLoss = {})
    {
        strategy::Plan p;
        p.kind = kind;
        p.area = area;
        p.unit = unit;
        p.minBet = 1000;
        p.maxBet = 1000000;
        p.rules = { .bankroll = bankroll, .coups = coups, .target = target, .stopLoss = stopLoss };
        return p;
    }
};

TEST_F(AnalysisTest, ThePanelShowsTheOddsToolsFiguresForTheSavedShoe)
{
    startTable();
    playCoup();
    playCoup();
    AnalysisPanel* panel = w->analysisPanel();
    auto* button = ui->find<QToolButton>(Control::Analysis);
    ui->click(Control::Analysis);
    ASSERT_FALSE(panel->isHidden());
    EXPECT_TRUE(button->isChecked());

    QProcess sim;
    sim.start(QStringLiteral(SIM_EXE), { "odds", "--shoe", path("3tx.vx"), "--json" });
    ASSERT_TRUE(sim.waitForFinished(30000));
    ASSERT_EQ(sim.exitCode(), 0) << sim.readAllStandardError().toStdString();
    const QJsonObject json = QJsonDocument::fromJson(sim.readAllStandardOutput()).object();
    const QJsonObject p = json.value("probabilities").toObject(), e = json.value("house_edge").toObject();
    for (int b = 0; b < Odds::BetCount; ++b) {
        SCOPED_TRACE(kKeys[b]);
        EXPECT_EQ(panel->probabilityText(b), lab::percent(p.value(kKeys[b]).toDouble()));
        EXPECT_TRUE(panel->edgeText(b).startsWith(lab::percent(e.value(kKeys[b]).toDouble())));
    }
    // Each bet area's hint gives its bet's current edge.
    EXPECT_TRUE(ui->find(Control::Super6Area)->toolTip().contains(lab::percent(e.value("super6").toDouble())));
    EXPECT_TRUE(ui->find(Control::PlayerArea)->toolTip().contains(lab::percent(e.value("player").toDouble())));
    EXPECT_TRUE(panel->shoeText().contains(QStringLiteral("진행 2게임")));
    EXPECT_TRUE(panel->shoeText().contains(QStringLiteral("남은 카드 %1장").arg(s().shoe.cards.size())));

    ui->click(Control::Analysis);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(button->isChecked());
}

TEST_F(AnalysisTest, ThePanelShowsTheShoeAndTheSessionAcrossRestartsAndShoes)
{
    startTable();
    for (int i = 0; i < 3; ++i)
        playCoup();
    // A settlement with no coup dealt (nothing on the table) is no coup.
    steps().settle();

    // The next run of the program goes on with the same shoe.
    makeWindow();
    continueTable();
    playCoup();

    // A new shoe is shoe 2, from its first coup.
    steps().buildShoe();
    playCoup();
    ui->click(Control::Analysis);
    EXPECT_TRUE(w->analysisPanel()->shoeText().startsWith(QStringLiteral("슈 2\n")));
    // The chart: the bankroll before the first coup, then after each of the five.
    EXPECT_EQ(w->analysisPanel()->chart()->points().size(), 6u);
    EXPECT_TRUE(w->analysisPanel()->sessionText().contains(QStringLiteral("세션 기록 5게임")));
}

TEST_F(AnalysisTest, ABetThatFavoursThePlayerIsMarkedPlainly)
{
    // Nothing but tens left: every coup is a tie at 0, which pays 8 to 1.
    startTable();
    setShoe(std::vector<int>(40, 10));
    AnalysisPanel* panel = w->analysisPanel();
    ui->click(Control::Analysis);
    EXPECT_EQ(panel->probabilityText(Odds::Tie), QStringLiteral("100.00%"));
    EXPECT_TRUE(panel->favoursPlayer(Odds::Tie));
    EXPECT_TRUE(panel->edgeText(Odds::Tie).contains(QStringLiteral("플레이어 유리")));
    EXPECT_FALSE(panel->favoursPlayer(Odds::Player));
    EXPECT_TRUE(ui->find(Control::TieArea)->toolTip().contains(QStringLiteral("플레이어 유리")));
    OddsTable* table = panel->oddsTable();
    EXPECT_EQ(table->edgeColour(Odds::Tie), OddsTable::kFavour);
    // Fewer cards than a coup needs: no odds at all, and nothing green left
    // of the edge that was in the player's favour.
    setShoe({ 10, 11, 12 });
    ui->click(Control::Analysis);
    ui->click(Control::Analysis);
    EXPECT_EQ(panel->probabilityText(Odds::Tie), QStringLiteral("-"));
    EXPECT_EQ(panel->edgeText(Odds::Tie), QStringLiteral("-"));
    EXPECT_FALSE(panel->favoursPlayer(Odds::Tie));
    EXPECT_EQ(table->edgeColour(Odds::Tie), OddsTable::kText);
    EXPECT_TRUE(ui->find(Control::TieArea)->toolTip().isEmpty());
    const QImage shown = table->grab().toImage();
    const OddsTable::Row tie = table->row(Odds::Tie);
    int green = 0;
    for (const QRectF& cell : { tie.edge, tie.edgeBar, tie.note })
        for (int y = int(cell.top()); y < int(cell.bottom()); ++y)
            for (int x = int(cell.left()); x < int(cell.right()); ++x) {
                const QColor c = shown.pixelColor(x, y);
                green += c.green() > c.red() + 60 && c.green() > c.blue() + 40;
            }
    EXPECT_EQ(green, 0);
}

TEST_F(AnalysisTest, TheChartStartsAtTheFirstStakeAndMarksRechargesAndShoesOnAReadableAxis)
{
    writeHistory(handMadeSession());
    w->resize(1366, 768);
    continueTable();
    ui->click(Control::Analysis);
    drain();
    AnalysisPanel* panel = w->analysisPanel();
    const BankrollChart* chart = panel->chart();

    // The coup watched at 0 is left out: the line starts at the 10,000,000
    // the first stake was made from.
    EXPECT_EQ(chart->points(),
        (std::vector<qint64> { 10'000'000, 9'000'000, 8'000'000, 8'500'000, 10'500'000, 11'300'000, 11'300'000 }));
    // The second 재충전 (1,500,000, before shoe 2) and shoe 2 between the
    // third and fourth coup of the chart.
    ASSERT_EQ(chart->jumpMarks().size(), 1u);
    EXPECT_EQ(chart->jumpMarks()[0].at, 3.5);
    EXPECT_EQ(chart->jumpMarks()[0].amount, 1'500'000);
    ASSERT_EQ(chart->shoeMarks().size(), 1u);
    EXPECT_EQ(chart->shoeMarks()[0].at, 3.5);
    EXPECT_EQ(chart->shoeMarks()[0].shoe, 2);
    EXPECT_EQ(chart->shoeMarks()[0].amount, 1'300'000);
    // Won and lost only: the recharges are not counted in the net.
    EXPECT_EQ(panel->netText(), QStringLiteral("순손익 -200,000"));

    const BankrollChart::Drawn d = chart->drawn();
    EXPECT_TRUE(d.empty.isEmpty());
    // The scale is the session's, not 0 to 10,000,000.
    EXPECT_LE(d.low, 8'000'000);
    EXPECT_GT(d.low, 5'000'000);
    EXPECT_GE(d.high, 11'300'000);
    EXPECT_LT(d.high, 14'000'000);
    // Round amounts up the axis, every one readable, inside the chart and
    // clear of the others.
    ASSERT_GE(d.valueLabels.size(), 3u);
    for (std::size_t i = 0; i < d.valueLabels.size(); ++i) {
        const ChartAxis::Label& l = d.valueLabels[i];
        SCOPED_TRACE(l.text.toStdString());
        EXPECT_GE(l.pixelSize, 12);
        EXPECT_TRUE(QRectF(chart->rect()).contains(l.rect));
        EXPECT_EQ(amountOf(l.text) % 100'000, 0);
        if (i > 0) {
            EXPECT_GT(amountOf(l.text), amountOf(d.valueLabels[i - 1].text));
            EXPECT_LT(l.rect.center().y(), d.valueLabels[i - 1].rect.center().y());
        }
    }
    EXPECT_LE(amountOf(d.valueLabels.front().text), 8'000'000);
    EXPECT_GE(amountOf(d.valueLabels.back().text), 11'300'000);
    ASSERT_FALSE(d.countLabels.empty());
    EXPECT_EQ(d.countLabels.back().text, QStringLiteral("6게임"));
    for (const auto* labels : { &d.valueLabels, &d.countLabels, &d.shoeLabels }) {
        EXPECT_FALSE(overlap(*labels));
        for (const ChartAxis::Label& l : *labels) {
            EXPECT_GE(l.pixelSize, 12) << l.text.toStdString();
            EXPECT_TRUE(QRectF(chart->rect()).contains(l.rect)) << l.text.toStdString();
        }
    }
    // Each shoe's net over its part of the chart.
    ASSERT_EQ(d.shoeLabels.size(), 2u);
    EXPECT_TRUE(d.shoeLabels[0].text.endsWith(QStringLiteral("-1,500,000")));
    EXPECT_TRUE(d.shoeLabels[1].text.endsWith(QStringLiteral("+1,300,000")));

    // No text of the panel, on either page, under 11 pixels.
    for (QWidget* child : panel->findChildren<QWidget*>()) {
        child->ensurePolished();
        EXPECT_GE(QFontInfo(child->font()).pixelSize(), 11) << child->metaObject()->className();
    }
}

TEST_F(AnalysisTest, TheChartOfASessionWithoutAStakeSaysSo)
{
    struct Case {
        const char* what;
        std::vector<analysis::HistoryRecord> history;
        QString says;
    };
    const std::vector<Case> cases {
        { "no coup yet", {}, QStringLiteral("기록된 게임이 없습니다") },
        { "coups watched only", { handMadeSession().front() }, QStringLiteral("아직 배팅한 게임이 없습니다") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QFile::remove(path(QLatin1String(analysis::HistoryFile::kFileName)))
            || !QFile::exists(path(QLatin1String(analysis::HistoryFile::kFileName))));
        writeHistory(c.history);
        makeWindow();
        continueTable();
        ui->click(Control::Analysis);
        const BankrollChart::Drawn d = w->analysisPanel()->chart()->drawn();
        EXPECT_TRUE(d.empty.startsWith(c.says));
        EXPECT_TRUE(w->analysisPanel()->netText().isEmpty());
    }
}

TEST_F(AnalysisTest, ProbabilitiesAndEdgesAreDrawnAsBarsBesideTheirFigures)
{
    struct Case {
        const char* what;
        std::vector<int> shoe;
    };
    cards::Rng rng(9);
    std::vector<int> full = cards::buildShoe(rng);
    full.resize(300);
    const std::vector<Case> cases { { "a shoe of 300 cards", full }, { "tens only", std::vector<int>(40, 10) } };
    startTable();
    ui->click(Control::Analysis);
    OddsTable* table = w->analysisPanel()->oddsTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setShoe(c.shoe);
        ui->click(Control::Analysis);
        ui->click(Control::Analysis);
        const auto composition = analysis::Composition::fromCodes(c.shoe);
        const Odds odds = *analysis::exactOdds(*composition);
        const QImage image = table->grab().toImage();
        for (int b = 0; b < Odds::BetCount; ++b) {
            SCOPED_TRACE(kKeys[b]);
            const OddsTable::Row row = table->row(b);
            // Beside the figures, in the same row.
            EXPECT_GT(row.probabilityBar.left(), row.probability.right());
            EXPECT_GT(row.edgeBar.left(), row.edge.right());
            // The chance as a share of the bar, painted.
            const QRectF fill = table->probabilityFill(b);
            EXPECT_NEAR(fill.width() / row.probabilityBar.width(), odds.probability[std::size_t(b)], 1e-9);
            if (fill.width() >= 3) {
                EXPECT_EQ(image.pixelColor(fill.center().toPoint()), OddsTable::kProbabilityBar);
            }
            if (row.probabilityBar.right() - fill.right() >= 3) {
                EXPECT_EQ(image.pixelColor(QPointF(fill.right() + 2, fill.center().y()).toPoint()), OddsTable::kTrack);
            }
            // The edge from the bar's middle: to the right for the house,
            // to the left and green for the player.
            const QRectF edge = table->edgeFill(b);
            const double e = odds.houseEdge[std::size_t(b)];
            const double share = std::min(std::abs(e) / OddsTable::kEdgeScale, 1.0);
            EXPECT_NEAR(edge.width(), share * row.edgeBar.width() / 2, 1e-6);
            EXPECT_DOUBLE_EQ(e >= 0 ? edge.left() : edge.right(), row.edgeBar.center().x());
            if (edge.width() >= 3) {
                EXPECT_EQ(image.pixelColor(edge.center().toPoint()), e < 0 ? OddsTable::kFavour : OddsTable::kEdgeBar);
            }
        }
    }
}

TEST_F(AnalysisTest, TheStrategyPageStartsFromTheTableAndMatchesTheStrategyTool)
{
    startTable();
    playCoup();
    StrategyPage* page = openStrategy();
    // The table's limits and what the player holds, filled in.
    auto fromTable = page->plan();
    ASSERT_TRUE(fromTable);
    EXPECT_EQ(fromTable->minBet, s().money.limits().minimum);
    EXPECT_EQ(fromTable->maxBet, s().money.limits().main);
    EXPECT_EQ(fromTable->unit, s().money.limits().minimum);
    EXPECT_EQ(fromTable->rules.bankroll, s().money.bankroll());

    const std::vector<strategy::Plan> plans {
        plan(System::Kind::Martingale, System::Area::Banker, 1000, 20000, 30, 5000, 15000),
        plan(System::Kind::Paroli, System::Area::Player, 3000, 50000, 25),
        plan(System::Kind::Oppose, System::Area::None, 1000, 8000, 20, {}, 4000),
        // Long enough for the engine to leave chances out: every figure has
        // a bound.
        plan(System::Kind::Martingale, System::Area::Banker, 1000, 1000000, 200),
    };
    int bounded = 0;
    for (const strategy::Plan& p : plans) {
        SCOPED_TRACE(System::name(p.kind));
        page->setPlan(p);
        page->evaluateNow();
        ASSERT_TRUE(showsResultFor(page, p));
        ASSERT_TRUE(page->shown()->result);
        const strategy::ExactResult& r = *page->shown()->result;
        const QJsonObject tool = toolExact(p);
        auto same = [&](const char* key, double v) {
            EXPECT_EQ(strategy::SampledRun::number(v), strategy::SampledRun::number(tool.value(key).toDouble())) << key;
        };
        same("expected_net", r.figures.expectedNet);
        same("sd_net", r.figures.sdNet);
        same("p_ruin", r.figures.pRuin);
        same("p_target", r.figures.pTarget);
        same("p_stop_loss", r.figures.pStopLoss);
        same("expected_wagered", r.figures.expectedWagered);
        same("loss_per_unit_wagered", r.figures.lossPerUnitWagered);
        // What the player reads is the tool's figures, each with the tool's
        // bound beside it when that is not 0, and what a bound means.
        EXPECT_EQ(page->figureValue(StrategyPage::Figure::Ruin), StrategyPage::chance(tool.value("p_ruin").toDouble()));
        EXPECT_EQ(page->figureValue(StrategyPage::Figure::Wagered),
            StrategyPage::amount(tool.value("expected_wagered").toDouble()));
        EXPECT_TRUE(page->figureValue(StrategyPage::Figure::ExpectedNet)
                        .endsWith(StrategyPage::amount(tool.value("expected_net").toDouble()).remove('-')));
        // Bounds far below the last digit shown read as "under" it.
        ASSERT_LT(tool.value("p_ruin_bound").toDouble(), 1e-6);
        ASSERT_LT(tool.value("expected_wagered_bound").toDouble(), 0.5);
        EXPECT_EQ(page->figureText(StrategyPage::Figure::Ruin),
            page->figureValue(StrategyPage::Figure::Ruin)
                + (tool.value("p_ruin_bound").toDouble() > 0 ? QStringLiteral(" ± 0.01%p 미만") : QString()));
        EXPECT_EQ(page->figureText(StrategyPage::Figure::Wagered),
            page->figureValue(StrategyPage::Figure::Wagered)
                + (tool.value("expected_wagered_bound").toDouble() > 0 ? QStringLiteral(" ± 1 미만") : QString()));
        bounded += tool.value("left_out").toDouble() > 0;
        bool meaningShown = false;
        for (const QLabel* l : page->findChildren<QLabel*>())
            meaningShown |= l->isVisible() && l->text().startsWith(QStringLiteral("표시된 값 ± 오차 한계 안에"));
        EXPECT_EQ(meaningShown, tool.value("left_out").toDouble() > 0);
        // The histogram holds the tool's distribution, bar by bar.
        const QJsonArray dist = tool.value("distribution").toArray();
        double total = 0, toolTotal = 0, mean = 0;
        for (const DistributionChart::Bin& bin : page->histogram()->bins())
            total += bin.chance;
        for (const QJsonValue& v : dist) {
            const qint64 end = p.rules.bankroll + v.toArray()[0].toInteger();
            const double chance = v.toArray()[1].toDouble();
            toolTotal += chance;
            mean += chance * double(end);
            const auto& bins = page->histogram()->bins();
            EXPECT_TRUE(std::any_of(bins.begin(), bins.end(), [&](const DistributionChart::Bin& b) {
                return b.low <= end && end <= b.high && b.chance >= chance * (1 - 1e-12);
            }));
        }
        EXPECT_NEAR(total, toolTotal, 1e-12);
        EXPECT_NEAR(mean - double(p.rules.bankroll), tool.value("expected_net").toDouble(), 1e-6);
        // The curve ends at the chance of ruin.
        ASSERT_EQ(page->ruinCurve()->points().size(), std::size_t(p.rules.coups));
        EXPECT_EQ(page->ruinCurve()->points().back().second, r.figures.pRuin);
        EXPECT_TRUE(page->message().isEmpty());
    }
    EXPECT_EQ(bounded, 1);
}

TEST_F(AnalysisTest, TheStrategyPageNeverHoldsTheWindowUp)
{
    startTable();
    StrategyPage* page = openStrategy();
    // Seconds of work for the engine.
    const strategy::Plan slow = plan(System::Kind::Martingale, System::Area::Banker, 1000, 10'000'000, 3000);
    page->setPlan(slow);
    int turns = 0, turnsWhileBusy = 0;
    bool progressShown = false;
    QTimer turning;
    turning.setInterval(0);
    QObject::connect(&turning, &QTimer::timeout, [&] {
        ++turns;
        if (page->busy()) {
            ++turnsWhileBusy;
            progressShown |= ui->find<QProgressBar>(Control::StrategyProgress)->isVisible();
        }
    });
    turning.start();
    page->evaluateNow();
    EXPECT_TRUE(page->busy());
    ASSERT_TRUE(showsResultFor(page, slow));
    // The window went on handling its events all the while.
    EXPECT_GT(turnsWhileBusy, 10);
    EXPECT_TRUE(progressShown);
    EXPECT_FALSE(page->busy());
    EXPECT_FALSE(ui->find<QProgressBar>(Control::StrategyProgress)->isVisible());
}

TEST_F(AnalysisTest, ACancelledEvaluationDeliversNothing)
{
    startTable();
    StrategyPage* page = openStrategy();
    std::vector<strategy::Plan> delivered;
    QObject::connect(page->evaluator(), &StrategyEvaluator::evaluated,
        [&](const StrategyEvaluator::Exact& e) { delivered.push_back(e.plan); });
    const strategy::Plan slow = plan(System::Kind::Martingale, System::Area::Banker, 1000, 10'000'000, 3000);
    const strategy::Plan quick = plan(System::Kind::Flat, System::Area::Player, 1000, 10000, 10);

    // New inputs while it runs: only the newer one is delivered.
    page->setPlan(slow);
    page->evaluateNow();
    ASSERT_TRUE(page->busy());
    page->setPlan(quick);
    page->evaluateNow();
    ASSERT_TRUE(showsResultFor(page, quick));
    ASSERT_TRUE(turnUntil([&] { return page->evaluator()->idle(); }));
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_EQ(delivered[0], quick);
    EXPECT_EQ(page->shown()->plan, quick);

    // The panel closed while it runs: nothing at all.
    page->setPlan(slow);
    page->evaluateNow();
    ASSERT_TRUE(page->busy());
    ui->click(Control::Analysis);
    EXPECT_FALSE(page->busy());
    ASSERT_TRUE(turnUntil([&] { return page->evaluator()->idle(); }));
    drain();
    EXPECT_EQ(delivered.size(), 1);
    EXPECT_EQ(page->shown()->plan, quick);
}

TEST_F(AnalysisTest, ACancelledEvaluationStopsInsteadOfRunningToItsEnd)
{
    startTable();
    StrategyPage* page = openStrategy();
    std::vector<strategy::Plan> delivered;
    QObject::connect(page->evaluator(), &StrategyEvaluator::evaluated,
        [&](const StrategyEvaluator::Exact& e) { delivered.push_back(e.plan); });
    // Seconds of the engine's work: each cancel below comes long before its end.
    const strategy::Plan slow = plan(System::Kind::Dalembert, System::Area::Banker, 1000, 10'000'000, 1000);
    const strategy::Plan quick = plan(System::Kind::Flat, System::Area::Player, 1000, 10000, 10);
    const struct {
        const char* what;
        std::function<void()> cancel;
        bool quickShown;
    } cases[] = {
        { "new inputs",
            [&] {
                page->setPlan(quick);
                page->evaluateNow();
            },
            true },
        { "the panel closed", [&] { ui->click(Control::Analysis); }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        page = openStrategy();
        page->setPlan(slow);
        page->evaluateNow();
        ASSERT_TRUE(page->busy());
        c.cancel();
        ASSERT_TRUE(turnUntil([&] { return page->evaluator()->idle() && !page->evaluator()->queued(); }));
        drain();
        // The slow one's thread stopped early, and nothing of it was shown.
        EXPECT_LT(page->evaluator()->cancelledCoupsWorked(), slow.rules.coups);
        EXPECT_TRUE(std::none_of(delivered.begin(), delivered.end(), [&](const auto& p) { return p == slow; }));
        EXPECT_EQ(!delivered.empty() && delivered.back() == quick, c.quickShown);
        delivered.clear();
    }
}

TEST_F(AnalysisTest, WhatTheStrategyPageRefusesItSaysPlainly)
{
    startTable();
    const qsizetype asked = questions.size();
    StrategyPage* page = openStrategy();
    struct Case {
        const char* what;
        strategy::Plan plan;
        QString says;
        bool evaluated; // refused by the engine, not by the page
    };
    strategy::Plan belowMinimum = plan(System::Kind::Flat, System::Area::Player, 500, 10000, 10);
    strategy::Plan minAboveMax = plan(System::Kind::Flat, System::Area::Player, 1000, 10000, 10);
    minAboveMax.minBet = 2'000'000;
    strategy::Plan labouchereLimit = plan(System::Kind::Labouchere, System::Area::Player, 1000, 100000, 10);
    labouchereLimit.maxBet = 3000;
    const std::vector<Case> cases {
        { "a unit below the table minimum", belowMinimum,
            QStringLiteral("단위는 테이블 한도 1,000 ~ 1,000,000 안이어야 합니다."), false },
        { "a minimum above the maximum", minAboveMax, QStringLiteral("최소 배팅이 최대 배팅보다 큽니다."), false },
        { "Labouchère's first bet above the maximum", labouchereLimit, QStringLiteral("라부셰르는 첫 배팅이 4단위라서"),
            false },
        { "a session too large to work out exactly",
            plan(System::Kind::Labouchere, System::Area::Player, 1000, 10'000'000, 1000),
            QStringLiteral("이 세션은 정확히 계산하기에 너무 큽니다"), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page->setPlan(c.plan);
        page->evaluateNow();
        if (c.evaluated) {
            ASSERT_TRUE(showsResultFor(page, c.plan));
        }
        EXPECT_FALSE(page->busy());
        EXPECT_TRUE(page->message().startsWith(c.says)) << page->message().toStdString();
        EXPECT_EQ(ui->find<QLabel>(Control::StrategyMessage)->text(), page->message());
        // No figures of another session stay on show.
        EXPECT_EQ(page->figureText(StrategyPage::Figure::ExpectedNet), QStringLiteral("-"));
        EXPECT_TRUE(page->histogram()->bins().empty());
    }
    // Said on the page: no message box, no question.
    EXPECT_EQ(questions.size(), asked);
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QMessageBox*>(top), nullptr);
}

// The inputs keep their rows whatever the page says beside them: the
// system's rule and the reason a session gets no figures sit over the
// charts, where, beside the inputs, their lines pushed the rows of boxes
// over one another.
TEST_F(AnalysisTest, TheStrategyPagesInputsKeepTheirRows)
{
    // A history, so that the replay takes its lines under the figures.
    writeHistory(handMadeSession());
    continueTable();
    StrategyPage* page = openStrategy();
    // Each box's place in the page, column by column, top to bottom.
    auto inputs = [page] {
        std::vector<QRect> at;
        for (QWidget* box : page->findChildren<QWidget*>())
            if (qobject_cast<QAbstractSpinBox*>(box) || qobject_cast<QComboBox*>(box))
                at.push_back(QRect(box->mapTo(page, QPoint(0, 0)), box->size()));
        std::sort(at.begin(), at.end(),
            [](const QRect& a, const QRect& b) { return std::pair(a.x(), a.y()) < std::pair(b.x(), b.y()); });
        return at;
    };
    for (const QSize screen : { QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080) }) {
        w->resize(screen);
        for (System::Kind kind : System::kinds()) {
            SCOPED_TRACE(testing::Message() << screen.width() << " × " << screen.height() << ", "
                                            << System::name(kind));
            const System::Area area = kind == System::Kind::Follow || kind == System::Kind::Oppose
                ? System::Area::None
                : System::Area::Player;
            // Long enough for the engine to leave something out: every
            // figure with its ±.
            const strategy::Plan answered = plan(kind, area, 1000, 10'000'000, kind == System::Kind::Labouchere ? 20 : 100);
            page->setPlan(answered);
            page->evaluateNow();
            ASSERT_TRUE(showsResultFor(page, answered));
            ASSERT_TRUE(turnUntil([&] { return page->evaluator()->idle() && !page->evaluator()->queued(); }));
            drain();
            ASSERT_TRUE(page->replayText().contains(QStringLiteral("적용했다면")));
            const std::vector<QRect> rows = inputs();
            ASSERT_EQ(rows.size(), 9u);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                EXPECT_TRUE(page->rect().contains(rows[i]));
                // At least the grid's spacing under the box above.
                if (i > 0 && rows[i].x() == rows[i - 1].x()) {
                    EXPECT_GE(rows[i].top() - rows[i - 1].bottom() - 1, 4);
                }
            }
            // Every text whole: inside the page, as wide as it needs and a
            // font's size tall a line (wrapped ones as tall as their width
            // needs). At 1920 × 1080 the figures' rows have two pixels less
            // than the font's full line height, under the replay's lines.
            for (const QLabel* label : page->findChildren<QLabel*>()) {
                if (!label->isVisible() || label->text().isEmpty())
                    continue;
                SCOPED_TRACE(label->text().toStdString());
                EXPECT_TRUE(page->rect().contains(QRect(label->mapTo(page, QPoint(0, 0)), label->size())));
                if (label->wordWrap())
                    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
                else {
                    EXPECT_GE(label->width(), label->sizeHint().width());
                    EXPECT_GE(label->height(),
                        QFontInfo(label->font()).pixelSize() * (label->text().count(QLatin1Char('\n')) + 1));
                }
            }
            // Refused: a message of two lines more moves nothing.
            if (kind == System::Kind::Labouchere) {
                strategy::Plan refused = answered;
                refused.rules.coups = 1000;
                page->setPlan(refused);
                page->evaluateNow();
                ASSERT_TRUE(showsResultFor(page, refused));
                drain();
                ASSERT_TRUE(page->message().startsWith(QStringLiteral("이 세션은 정확히 계산하기에 너무 큽니다")));
                const QLabel* message = ui->find<QLabel>(Control::StrategyMessage);
                EXPECT_TRUE(message->isVisible());
                EXPECT_TRUE(page->rect().contains(QRect(message->mapTo(page, QPoint(0, 0)), message->size())));
                EXPECT_EQ(inputs(), rows);
            }
        }
    }
    // The figures on show follow the window from wide to narrow and back,
    // without being worked out again.
    auto lossShown = [page] {
        for (const QLabel* label : page->findChildren<QLabel*>())
            if (label->text().contains(QStringLiteral("하우스 엣지")))
                return label->text();
        return QString();
    };
    const strategy::Plan martingale = plan(System::Kind::Martingale, System::Area::Banker, 1000, 10'000'000, 100);
    page->setPlan(martingale);
    page->evaluateNow();
    ASSERT_TRUE(showsResultFor(page, martingale));
    drain();
    ASSERT_TRUE(lossShown().contains(QStringLiteral(" ± ")));
    EXPECT_FALSE(lossShown().contains(QLatin1Char('\n')));
    w->resize(1280, 720);
    drain();
    EXPECT_TRUE(lossShown().contains(QStringLiteral("미만\n(하우스 엣지"))) << lossShown().toStdString();
    w->resize(1920, 1080);
    drain();
    EXPECT_FALSE(lossShown().contains(QLatin1Char('\n')));
}

TEST_F(AnalysisTest, TheStrategyPageReplaysTheTablesHistory)
{
    using namespace settledcoup;
    // Flat 1,000 on Player over the newest coups of the history: won, lost,
    // pushed; a damaged line after them is left out and said.
    std::vector<analysis::HistoryRecord> h;
    int bankroll = 100'000;
    for (const auto& [order, stakes] : { std::pair { kPlayerPairs, betting::Stakes { .banker = 5000 } },
             std::pair { kBankerWins, betting::Stakes { .banker = 5000 } }, std::pair { kSuper6, betting::Stakes {} },
             std::pair { kTieNaturals, betting::Stakes { .tie = 1000 } } }) {
        h.push_back(settled(1, int(h.size()) + 1, order, stakes, bankroll));
        bankroll = h.back().bankroll;
    }
    writeHistory(h);
    {
        QFile f(path(QLatin1String(analysis::HistoryFile::kFileName)));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("2026-12-16T21:09:05+09:00,1,9,Q,0,0\r\n");
    }
    continueTable();
    StrategyPage* page = openStrategy();
    page->setPlan(plan(System::Kind::Flat, System::Area::Player, 1000, 50000, 3));
    page->evaluateNow();
    ASSERT_TRUE(turnUntil([&] { return page->replayText().contains(QStringLiteral("시스템:")); }));
    const QString text = page->replayText();
    // The newest three coups: Banker wins (lost), Super 6 (lost), tie (pushed).
    EXPECT_TRUE(text.startsWith(QStringLiteral("지난 3게임에 적용했다면\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("시스템: 배팅 3,000 · 순손익 -2,000"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("승 0 · 패 2 · 무 1 · 게임 수를 다 채움"))) << text.toStdString();
    // The player on those coups: 5,000 on Banker won, nothing, 1,000 on Tie won.
    EXPECT_TRUE(text.contains(QStringLiteral("실제 플레이: 배팅 6,000 · 순손익 +13,000"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("손상된 기록 1줄은 건너뛰었습니다."))) << text.toStdString();
}

TEST_F(AnalysisTest, TheStrategyPageFollowsTheTableUntilThePlayerChangesANumber)
{
    // A first run: nothing held yet, so the bankroll is what 재충전 brings.
    nextAnswer = QMessageBox::No;
    w->startSession();
    drain();
    w->table().applyConfiguration(filled::configText(1000, 1000000, 500000, 3000000));
    ASSERT_EQ(s().money.bankroll(), 0);
    StrategyPage* page = openStrategy();
    auto reopen = [&] {
        ui->click(Control::Analysis);
        ui->click(Control::Analysis);
        w->analysisPanel()->showPage(AnalysisPanel::Page::Strategy);
    };
    reopen();
    EXPECT_EQ(page->plan()->rules.bankroll, 3'000'000);
    EXPECT_EQ(page->plan()->maxBet, 1'000'000);
    // Tie has a limit of its own.
    auto* area = ui->find<QComboBox>(Control::StrategyArea);
    area->setCurrentIndex(area->findData(int(System::Area::Tie)));
    EXPECT_EQ(page->plan()->maxBet, 500'000);

    // A unit the player typed stays when the table's limits change; what
    // they did not touch follows the table.
    ui->find<QSpinBox>(Control::StrategyUnit)->setValue(5000);
    w->table().applyConfiguration(filled::configText(2000, 1000000, 400000, 3000000));
    reopen();
    EXPECT_EQ(page->plan()->unit, 5000);
    EXPECT_EQ(page->plan()->minBet, 2000);
    EXPECT_EQ(page->plan()->maxBet, 400'000);
    ui->find<QPushButton>(Control::StrategyFromTable)->click();
    EXPECT_EQ(page->plan()->unit, 2000);
}

// A session refused for its inputs shows neither the replay nor its
// heading; inputs that make a plan again bring both back.
TEST_F(AnalysisTest, ARefusedSessionLeavesNoHeadingWithNothingUnderIt)
{
    startTable();
    playCoup();
    StrategyPage* page = openStrategy();
    page->evaluateNow();
    auto headings = [page] {
        QStringList shown;
        for (const QLabel* l : page->findChildren<QLabel*>())
            if (l->isVisible() && l->text().contains(QStringLiteral("적용했다면")))
                shown << l->text();
        return shown;
    };
    ASSERT_TRUE(turnUntil([&] { return page->evaluator()->idle() && !headings().isEmpty(); }));
    EXPECT_EQ(headings(), QStringList { QStringLiteral("지난 1게임에 적용했다면") });
    ui->find<QSpinBox>(Control::StrategyMinimum)->setValue(2000000);
    page->evaluateNow();
    EXPECT_FALSE(page->message().isEmpty());
    EXPECT_TRUE(headings().isEmpty());
    EXPECT_TRUE(page->replayText().trimmed().isEmpty());
    ui->find<QSpinBox>(Control::StrategyMinimum)->setValue(1000);
    page->evaluateNow();
    ASSERT_TRUE(turnUntil([&] { return page->evaluator()->idle() && !headings().isEmpty(); }));
    EXPECT_EQ(headings(), QStringList { QStringLiteral("지난 1게임에 적용했다면") });
}

// No label of a chart overlaps another, nor leaves the chart, at any size the
// charts take from 1280 × 720 to 1920 × 1080 and beyond, at the labels' size
// on each of those screens: the end-bankroll histogram (its 0% and its lowest
// amount share a corner) and the ruin curve.
TEST_F(AnalysisTest, NoChartLabelOverlapsAnotherAtAnySize)
{
    struct Distribution {
        const char* name;
        qint64 bankroll;
        std::vector<std::pair<qint64, double>> nets;
    };
    const Distribution distributions[] = {
        { "a martingale's", 10000000, { { -10000000, 0.0914 }, { -5000, 0.0009 }, { 3000, 0.2 }, { 96000, 0.7077 } } },
        { "a flat bet's", 1000000,
            { { -100000, 0.1 }, { -50000, 0.2 }, { 0, 0.3 }, { 50000, 0.25 }, { 100000, 0.15 } } },
        { "a ruinous one", 1000, { { -1000, 0.99 }, { 1000000, 0.01 } } },
    };
    std::vector<double> ruin;
    for (int i = 1; i <= 100; ++i)
        ruin.push_back(0.3 * (1 - std::exp(-i / 30.0)));
    for (int pixels : { ChartAxis::kLabelPixels, 17 }) {
        for (int width = 200; width <= 720; width += 26) {
            for (int height = 120; height <= 270; height += 30) {
                SCOPED_TRACE(testing::Message() << width << " × " << height << " at " << pixels << " px");
                for (const Distribution& d : distributions) {
                    SCOPED_TRACE(d.name);
                    DistributionChart chart;
                    chart.setLabelPixels(pixels);
                    chart.resize(width, height);
                    chart.setDistribution(d.nets, d.bankroll);
                    const DistributionChart::Drawn drawn = chart.drawn();
                    ASSERT_GE(drawn.labels.size(), 4u);
                    EXPECT_FALSE(overlap(drawn.labels));
                    for (const ChartAxis::Label& l : drawn.labels) {
                        EXPECT_TRUE(QRectF(chart.rect()).contains(l.rect)) << l.text.toStdString();
                        EXPECT_EQ(l.pixelSize, pixels);
                    }
                }
                RuinCurve curve;
                curve.setLabelPixels(pixels);
                curve.resize(width, height);
                curve.setRuin(ruin, 100);
                const RuinCurve::Drawn drawn = curve.drawn();
                EXPECT_FALSE(overlap(drawn.labels));
                for (const ChartAxis::Label& l : drawn.labels)
                    EXPECT_TRUE(QRectF(curve.rect()).contains(l.rect)) << l.text.toStdString();
            }
        }
    }
}

// The panel's text grows with the window: as it always was at 1280 pixels
// across, larger at 1366 and larger again at 1920, its charts' labels too.
TEST_F(AnalysisTest, ThePanelsTextGrowsWithTheScreen)
{
    startTable();
    playCoup();
    openStrategy();
    AnalysisPanel* panel = w->analysisPanel();
    auto pixelsOf = [panel](const QString& text) {
        for (QLabel* l : panel->findChildren<QLabel*>())
            if (l->text() == text) {
                l->ensurePolished();
                return l->font().pixelSize();
            }
        return 0;
    };
    struct Screen {
        int width, height, title, strategyTitle, labels;
    };
    const Screen screens[] = { { 1280, 720, 15, 14, 13 }, { 1366, 768, 16, 15, 14 }, { 1920, 1080, 20, 18, 17 } };
    for (const Screen& sc : screens) {
        SCOPED_TRACE(sc.width);
        w->resize(sc.width, sc.height);
        drain();
        EXPECT_EQ(panel->width(), sc.width);
        EXPECT_EQ(pixelsOf(QStringLiteral("현재 슈")), sc.title);
        EXPECT_EQ(pixelsOf(QStringLiteral("전략 실험실")), sc.strategyTitle);
        const BankrollChart::Drawn chart = panel->chart()->drawn();
        ASSERT_FALSE(chart.valueLabels.empty());
        EXPECT_EQ(chart.valueLabels.front().pixelSize, sc.labels);
    }
}

// The session chart's labels, the amounts up its side, the coups along its
// foot and the shoes' nets over it, stay clear of one another on every
// supported screen, where its labels grow with the panel.
TEST_F(AnalysisTest, TheSessionChartsLabelsStayApartOnEverySupportedScreen)
{
    writeHistory(handMadeSession());
    continueTable();
    ui->click(Control::Analysis);
    drain();
    const BankrollChart* chart = w->analysisPanel()->chart();
    for (const QSize screen : { QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080) }) {
        SCOPED_TRACE(testing::Message() << screen.width() << " × " << screen.height());
        w->resize(screen);
        drain();
        const BankrollChart::Drawn d = chart->drawn();
        std::vector<ChartAxis::Label> all;
        for (const auto* labels : { &d.valueLabels, &d.countLabels, &d.shoeLabels })
            all.insert(all.end(), labels->begin(), labels->end());
        ASSERT_GE(all.size(), 6u);
        EXPECT_FALSE(overlap(all));
        for (const ChartAxis::Label& l : all)
            EXPECT_TRUE(QRectF(chart->rect()).contains(l.rect)) << l.text.toStdString();
    }
}
