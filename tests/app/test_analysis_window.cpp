// The analysis panel and the session history on the table: the odds shown
// are the odds tool's for the saved shoe, every settled coup is a history
// line across shoes and restarts, damaged lines are skipped, and a bet that
// turns in the player's favour says so.
#include "windowfixture.h"

#include "analysispanel.h"
#include "analysis/historyfile.h"
#include "betting/amount.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using analysis::Odds;

namespace {
const char* kKeys[Odds::BetCount] = { "player", "banker", "tie", "super6", "player_pair", "banker_pair", "picture" };
} // namespace

class AnalysisTest : public WindowTest {
protected:
    // A shoe for many coups, the table continued and betting.
    void startTable()
    {
        nextAnswer = QMessageBox::No;
        w->FormShow(w.get());
        w->setMycash(1000000);
        w->SpeedButton5Click();
        cards::Rng rng(5);
        std::vector<int> shoe = cards::buildShoe(rng);
        shoe.resize(300);
        setShoe(shoe);
    }

    // One coup with 10,000 on Player and on Tie, dealt and settled.
    void playCoup()
    {
        w->Panel2->setEnabled(true);
        w->Panel30Click();
        w->Panel34Click();
        w->Panel2->setEnabled(false);
        w->Button1Click();
        w->Button18Click();
    }

    QList<QByteArray> historyLines() const
    {
        QList<QByteArray> lines = readFile(path("history.csv")).split('\n');
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

TEST_F(AnalysisTest, ThePanelShowsTheOddsToolsFiguresForTheSavedShoe)
{
    startTable();
    playCoup();
    playCoup();
    w->analysisButtonClick();
    ASSERT_FALSE(w->m_analysis->isHidden());
    EXPECT_TRUE(w->analysisButton->isChecked());

    QProcess sim;
    sim.start(QStringLiteral(SIM_EXE), { "odds", "--shoe", path("3tx.vx"), "--json" });
    ASSERT_TRUE(sim.waitForFinished(30000));
    ASSERT_EQ(sim.exitCode(), 0) << sim.readAllStandardError().toStdString();
    const QJsonObject json = QJsonDocument::fromJson(sim.readAllStandardOutput()).object();
    const QJsonObject p = json.value("probabilities").toObject(), e = json.value("house_edge").toObject();
    for (int b = 0; b < Odds::BetCount; ++b) {
        SCOPED_TRACE(kKeys[b]);
        EXPECT_EQ(w->m_analysis->probabilityText(b), AnalysisPanel::percent(p.value(kKeys[b]).toDouble()));
        EXPECT_TRUE(w->m_analysis->edgeText(b).startsWith(AnalysisPanel::percent(e.value(kKeys[b]).toDouble())));
    }
    // Each bet area's hint gives its bet's current edge.
    EXPECT_TRUE(w->Panel32->toolTip().contains(AnalysisPanel::percent(e.value("super6").toDouble())));
    EXPECT_TRUE(w->SpeedButton10->toolTip().contains(AnalysisPanel::percent(e.value("player").toDouble())));
    EXPECT_TRUE(w->m_analysis->shoeText().contains(QStringLiteral("진행 2게임")));
    EXPECT_TRUE(w->m_analysis->shoeText().contains(QStringLiteral("남은 카드 %1장").arg(w->ListBox3.size())));

    w->analysisButtonClick();
    EXPECT_TRUE(w->m_analysis->isHidden());
    EXPECT_FALSE(w->analysisButton->isChecked());
}

TEST_F(AnalysisTest, EverySettledCoupIsAHistoryLineAcrossRestartsAndShoes)
{
    startTable();
    for (int i = 0; i < 3; ++i)
        playCoup();
    // A settlement with no coup dealt (nothing on the table) is no coup.
    w->Button18Click();
    QList<QByteArray> lines = historyLines();
    ASSERT_EQ(lines.size(), 1 + 3);
    EXPECT_EQ(lines[0], analysis::HistoryRecord::header() + '\r');
    const auto last = analysis::HistoryRecord::fromLine(lines[3]);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->shoe, 1);
    EXPECT_EQ(last->coup, 3);
    EXPECT_EQ(last->stakes.p1cash, 10000);
    EXPECT_EQ(last->stakes.p2cash, 10000);
    // The bankroll after the coup and its net are the bankroll record's.
    const QString record = items(w->mycashListBox).value(1); // before the empty settlement
    EXPECT_EQ(record.left(record.indexOf('(')).remove(','), QString::number(last->bankroll));
    EXPECT_TRUE(record.endsWith(QStringLiteral("(%1)").arg(betting::amountText(last->net))));

    // The next run of the program goes on with the same shoe.
    makeWindow();
    w->openfClick();
    w->setMycash(1000000);
    w->SpeedButton5Click();
    playCoup();
    lines = historyLines();
    ASSERT_EQ(lines.size(), 1 + 4);
    EXPECT_EQ(analysis::HistoryRecord::fromLine(lines[4])->coup, 4);
    EXPECT_EQ(analysis::HistoryRecord::fromLine(lines[4])->shoe, 1);

    // A new shoe is shoe 2, from its first coup.
    w->SpeedButton1Click();
    playCoup();
    lines = historyLines();
    const auto fresh = analysis::HistoryRecord::fromLine(lines.last());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->shoe, 2);
    EXPECT_EQ(fresh->coup, 1);
    w->analysisButtonClick();
    EXPECT_TRUE(w->m_analysis->shoeText().startsWith(QStringLiteral("슈 2\n")));
    EXPECT_EQ(w->m_analysis->chart()->points().size(), 5u);
    EXPECT_TRUE(w->m_analysis->sessionText().contains(QStringLiteral("세션 기록 5게임")));
}

TEST_F(AnalysisTest, ADamagedHistoryLineIsSkipped)
{
    startTable();
    playCoup();
    playCoup();
    QByteArray bytes = readFile(path("history.csv"));
    const qsizetype second = bytes.indexOf('\n', bytes.indexOf('\n') + 1) + 1;
    bytes.insert(second, "2026-12-16T10:00:00+00:00,1,2,X,9,9,garbage\r\n");
    bytes += "2026-12-16T10:00:00+00:00,1,9,P"; // torn by a crash
    QFile f(path("history.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    makeWindow();
    w->openfClick();
    EXPECT_EQ(w->history().summary().bankroll.size(), 2u);
    w->setMycash(1000000);
    w->SpeedButton5Click();
    playCoup();
    // The new coup follows the two good ones and reads back whole.
    const analysis::HistoryFile::Contents c = analysis::HistoryFile(path("history.csv")).read();
    ASSERT_EQ(c.records.size(), 3u);
    EXPECT_EQ(c.records.back().coup, 3);
    EXPECT_EQ(c.damaged, 2);
}

TEST_F(AnalysisTest, ACoupSavedButNotYetInTheHistoryIsAddedAtTheNextStart)
{
    startTable();
    playCoup();
    playCoup();
    const QByteArray whole = readFile(path("history.csv"));
    const QList<QByteArray> lines = historyLines();
    ASSERT_EQ(lines.size(), 1 + 2);
    // Once the line is in, the saved file holds no coup the history lacks.
    const auto inHistory = analysis::HistoryFile(path("history.csv")).read().records;
    for (const auto& r : analysis::HistoryFile(path(analysis::HistoryFile::kHeldName)).read().records)
        EXPECT_NE(std::find(inHistory.begin(), inHistory.end(), r), inHistory.end());

    // The save holds each coup's line. Killed after the save of the second
    // coup, before its line reached the history, or after it did but before
    // the held line was cleared: either way the next start has it once.
    const QByteArray held = lines[2] + '\n';
    for (bool reached : { false, true }) {
        SCOPED_TRACE(reached ? "the line had reached the history" : "the line had not reached the history");
        QFile h(path("history.csv"));
        ASSERT_TRUE(h.open(QIODevice::WriteOnly));
        h.write(reached ? whole : whole.left(whole.size() - held.size()));
        h.close();
        QFile p(path(analysis::HistoryFile::kHeldName));
        ASSERT_TRUE(p.open(QIODevice::WriteOnly));
        p.write(held);
        p.close();

        makeWindow();
        w->openfClick();
        EXPECT_EQ(readFile(path("history.csv")), whole);
        EXPECT_EQ(w->history().summary().bankroll.size(), 2u);
    }
    // And the next coup follows it.
    w->setMycash(1000000);
    w->SpeedButton5Click();
    playCoup();
    ASSERT_EQ(historyLines().size(), 1 + 3);
    EXPECT_EQ(analysis::HistoryRecord::fromLine(historyLines()[3])->coup, 3);
}

TEST_F(AnalysisTest, CoupsTheHistoryCouldNotTakeWaitForTheNextSave)
{
    startTable();
    // Something in the history's place: the coup stays held by the save.
    ASSERT_TRUE(QDir(dir.path()).mkdir("history.csv"));
    playCoup();
    const analysis::HistoryFile::Contents held = analysis::HistoryFile(path(analysis::HistoryFile::kHeldName)).read();
    ASSERT_EQ(held.records.size(), 1u);

    // Once the history can be written, the next save's coup follows it.
    ASSERT_TRUE(QDir(dir.path()).rmdir("history.csv"));
    playCoup();
    const analysis::HistoryFile::Contents c = analysis::HistoryFile(path("history.csv")).read();
    ASSERT_EQ(c.records.size(), 2u);
    EXPECT_EQ(c.records[0], held.records[0]);
    EXPECT_EQ(c.records[1].coup, 2);
    // The next save holds only the newest coup, which the history has.
    EXPECT_EQ(analysis::HistoryFile(path(analysis::HistoryFile::kHeldName)).read().records.size(), 2u);
    w->savefClick();
    EXPECT_EQ(
        analysis::HistoryFile(path(analysis::HistoryFile::kHeldName)).read().records, std::vector { c.records[1] });
}

TEST_F(AnalysisTest, ABetThatFavoursThePlayerIsMarkedPlainly)
{
    // Nothing but tens left: every coup is a tie at 0, which pays 8 to 1.
    startTable();
    setShoe(std::vector<int>(40, 10));
    w->analysisButtonClick();
    EXPECT_EQ(w->m_analysis->probabilityText(Odds::Tie), QStringLiteral("100.00%"));
    EXPECT_TRUE(w->m_analysis->favoursPlayer(Odds::Tie));
    EXPECT_TRUE(w->m_analysis->edgeText(Odds::Tie).contains(QStringLiteral("플레이어 유리")));
    EXPECT_FALSE(w->m_analysis->favoursPlayer(Odds::Player));
    EXPECT_TRUE(w->Panel34->toolTip().contains(QStringLiteral("플레이어 유리")));
    // Fewer cards than a coup needs: no odds at all.
    setShoe({ 10, 11, 12 });
    w->analysisButtonClick();
    w->analysisButtonClick();
    EXPECT_EQ(w->m_analysis->probabilityText(Odds::Tie), QStringLiteral("-"));
    EXPECT_TRUE(w->Panel34->toolTip().isEmpty());
}
