// The analysis panel on the table: the odds shown are the odds tool's for
// the saved shoe, each bet area's hint gives its bet's edge, the shoe and
// the session are shown across restarts and shoes, and a bet that turns in
// the player's favour says so. The history the panel is drawn from is the
// table's (tests/table/test_history_table.cpp).
#include "windowfixture.h"

#include "../table/filledtable.h"
#include "analysispanel.h"
#include "cards/shoe.h"
#include "widgets.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QToolButton>

using analysis::Odds;

namespace {
const char* kKeys[Odds::BetCount] = { "player", "banker", "tie", "super6", "player_pair", "banker_pair", "picture" };
} // namespace

class AnalysisTest : public WindowTest {
protected:
    static void drain()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    template <class T = QWidget> T* widget(const char* name) const { return w->findChild<T*>(QLatin1String(name)); }
    const table::Table::State& s() const { return w->table().state(); }

    // The table continued (the start question answered No) and betting,
    // 10,000 chosen.
    void continueTable()
    {
        nextAnswer = QMessageBox::No;
        w->FormShow(w.get());
        drain(); // the answer arrives as an event of its own
        ASSERT_TRUE(s().bettingOpen);
        w->table().applyConfiguration(filled::configText(1000, 1000000, 1000000, 1000000));
        w->Button20Click();
        w->SpeedButton5Click();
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
        w->Panel30Click();
        w->Panel34Click();
        w->Button1Click();
        drain();
        w->Button18Click();
    }
};

TEST_F(AnalysisTest, ThePanelShowsTheOddsToolsFiguresForTheSavedShoe)
{
    startTable();
    playCoup();
    playCoup();
    AnalysisPanel* panel = w->analysisPanel();
    auto* button = widget<QToolButton>("analysisButton");
    w->analysisButtonClick();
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
        EXPECT_EQ(panel->probabilityText(b), AnalysisPanel::percent(p.value(kKeys[b]).toDouble()));
        EXPECT_TRUE(panel->edgeText(b).startsWith(AnalysisPanel::percent(e.value(kKeys[b]).toDouble())));
    }
    // Each bet area's hint gives its bet's current edge.
    EXPECT_TRUE(widget("Panel32")->toolTip().contains(AnalysisPanel::percent(e.value("super6").toDouble())));
    EXPECT_TRUE(widget("SpeedButton10")->toolTip().contains(AnalysisPanel::percent(e.value("player").toDouble())));
    EXPECT_TRUE(panel->shoeText().contains(QStringLiteral("진행 2게임")));
    EXPECT_TRUE(panel->shoeText().contains(QStringLiteral("남은 카드 %1장").arg(s().shoe.size())));

    w->analysisButtonClick();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(button->isChecked());
}

TEST_F(AnalysisTest, ThePanelShowsTheShoeAndTheSessionAcrossRestartsAndShoes)
{
    startTable();
    for (int i = 0; i < 3; ++i)
        playCoup();
    // A settlement with no coup dealt (nothing on the table) is no coup.
    w->Button18Click();

    // The next run of the program goes on with the same shoe.
    makeWindow();
    continueTable();
    playCoup();

    // A new shoe is shoe 2, from its first coup.
    w->SpeedButton1Click();
    playCoup();
    w->analysisButtonClick();
    EXPECT_TRUE(w->analysisPanel()->shoeText().startsWith(QStringLiteral("슈 2\n")));
    EXPECT_EQ(w->analysisPanel()->chart()->points().size(), 5u);
    EXPECT_TRUE(w->analysisPanel()->sessionText().contains(QStringLiteral("세션 기록 5게임")));
}

TEST_F(AnalysisTest, ABetThatFavoursThePlayerIsMarkedPlainly)
{
    // Nothing but tens left: every coup is a tie at 0, which pays 8 to 1.
    startTable();
    setShoe(std::vector<int>(40, 10));
    AnalysisPanel* panel = w->analysisPanel();
    w->analysisButtonClick();
    EXPECT_EQ(panel->probabilityText(Odds::Tie), QStringLiteral("100.00%"));
    EXPECT_TRUE(panel->favoursPlayer(Odds::Tie));
    EXPECT_TRUE(panel->edgeText(Odds::Tie).contains(QStringLiteral("플레이어 유리")));
    EXPECT_FALSE(panel->favoursPlayer(Odds::Player));
    EXPECT_TRUE(widget("Panel34")->toolTip().contains(QStringLiteral("플레이어 유리")));
    // Fewer cards than a coup needs: no odds at all.
    setShoe({ 10, 11, 12 });
    w->analysisButtonClick();
    w->analysisButtonClick();
    EXPECT_EQ(panel->probabilityText(Odds::Tie), QStringLiteral("-"));
    EXPECT_TRUE(widget("Panel34")->toolTip().isEmpty());
}
