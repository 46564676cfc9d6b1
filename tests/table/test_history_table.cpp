// The session history kept by the table: every settled coup is a history
// line across shoes and restarts, damaged lines are skipped, a coup saved
// but not yet in the history is added once at the next start, and coups the
// history could not take wait for the next save.
#include "filledtable.h"
#include "tablefixture.h"

#include "analysis/historyfile.h"
#include "betting/amount.h"
#include "cards/shoe.h"

#include <QDir>

using table::Area;

class HistoryTableTest : public TableTest {
protected:
    // The table continued (the start question answered No) and betting,
    // 10,000 chosen.
    void continueTable()
    {
        // A first run has nothing to continue: an empty table saved before.
        if (!QFileInfo::exists(path("ddeffexg.ini")))
            writeFile(path("ddeffexg.ini"), QByteArray());
        t->start();
        t->answer(table::Question::Start, table::Answer::No);
        ASSERT_TRUE(s().round.bettingOpen);
        t->applyConfiguration(filled::configText(1000, 1000000, 1000000, 1000000));
        t->refill();
        t->chooseChip(10000);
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
        ASSERT_EQ(t->placeChip(Area::Player), std::nullopt);
        ASSERT_EQ(t->placeChip(Area::Tie), std::nullopt);
        t->deal();
        scheduler.runAll();
        t->settle();
    }

    QList<QByteArray> historyLines() const
    {
        QList<QByteArray> lines = readFile(path("history.csv")).split('\n');
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

TEST_F(HistoryTableTest, EverySettledCoupIsAHistoryLineAcrossRestartsAndShoes)
{
    startTable();
    for (int i = 0; i < 3; ++i)
        playCoup();
    // A settlement with no coup dealt (nothing on the table) is no coup.
    t->settle();
    QList<QByteArray> lines = historyLines();
    ASSERT_EQ(lines.size(), 1 + 3);
    EXPECT_EQ(lines[0], analysis::HistoryRecord::header() + '\r');
    const auto last = analysis::HistoryRecord::fromLine(lines[3]);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->shoe, 1);
    EXPECT_EQ(last->coup, 3);
    EXPECT_EQ(last->stakes.player, 10000);
    EXPECT_EQ(last->stakes.tie, 10000);
    // The bankroll after the coup and its net are the bankroll record's.
    const QString record = s().records.bankrolls.value(1); // before the empty settlement
    EXPECT_EQ(record.left(record.indexOf('(')).remove(','), QString::number(last->bankroll));
    EXPECT_TRUE(record.endsWith(QStringLiteral("(%1)").arg(betting::amountText(last->net))));

    // The next run of the program goes on with the same shoe.
    makeTable();
    continueTable();
    playCoup();
    lines = historyLines();
    ASSERT_EQ(lines.size(), 1 + 4);
    EXPECT_EQ(analysis::HistoryRecord::fromLine(lines[4])->coup, 4);
    EXPECT_EQ(analysis::HistoryRecord::fromLine(lines[4])->shoe, 1);

    // A new shoe is shoe 2, from its first coup.
    t->buildShoe();
    EXPECT_TRUE(t->history().newShoe());
    playCoup();
    lines = historyLines();
    const auto fresh = analysis::HistoryRecord::fromLine(lines.last());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->shoe, 2);
    EXPECT_EQ(fresh->coup, 1);
    // What the session chart and the shoe figures are drawn from.
    const analysis::SessionSummary& summary = t->history().summary();
    EXPECT_EQ(summary.bankroll.size(), 5u);
    ASSERT_FALSE(summary.shoes.empty());
    EXPECT_EQ(summary.shoes.back().number, 2);
    EXPECT_FALSE(t->history().newShoe());
}

TEST_F(HistoryTableTest, ADamagedHistoryLineIsSkipped)
{
    startTable();
    playCoup();
    playCoup();
    QByteArray bytes = readFile(path("history.csv"));
    const qsizetype second = bytes.indexOf('\n', bytes.indexOf('\n') + 1) + 1;
    bytes.insert(second, "2026-12-16T10:00:00+00:00,1,2,X,9,9,garbage\r\n");
    bytes += "2026-12-16T10:00:00+00:00,1,9,P"; // torn by a crash
    writeFile(path("history.csv"), bytes);

    makeTable();
    t->restore();
    EXPECT_EQ(t->history().summary().bankroll.size(), 2u);
    continueTable();
    playCoup();
    // The new coup follows the two good ones and reads back whole.
    const analysis::HistoryFile::Contents c = analysis::HistoryFile(path("history.csv")).read();
    ASSERT_EQ(c.records.size(), 3u);
    EXPECT_EQ(c.records.back().coup, 3);
    EXPECT_EQ(c.damaged, 2);
}

TEST_F(HistoryTableTest, ACoupSavedButNotYetInTheHistoryIsAddedAtTheNextStart)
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
        writeFile(path("history.csv"), reached ? whole : whole.left(whole.size() - held.size()));
        writeFile(path(analysis::HistoryFile::kHeldName), held);

        makeTable();
        t->restore();
        EXPECT_EQ(readFile(path("history.csv")), whole);
        EXPECT_EQ(t->history().summary().bankroll.size(), 2u);
    }
    // And the next coup follows it.
    continueTable();
    playCoup();
    ASSERT_EQ(historyLines().size(), 1 + 3);
    EXPECT_EQ(analysis::HistoryRecord::fromLine(historyLines()[3])->coup, 3);
}

TEST_F(HistoryTableTest, CoupsTheHistoryCouldNotTakeWaitForTheNextSave)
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
    t->save();
    EXPECT_EQ(
        analysis::HistoryFile(path(analysis::HistoryFile::kHeldName)).read().records, std::vector { c.records[1] });
}
