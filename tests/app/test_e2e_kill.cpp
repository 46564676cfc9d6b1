// kill -9 at random moments of the table's saves. The table (the real
// window on the real X server) plays itself a tick a millisecond; each
// round kills it, most often the moment a save starts writing, then checks
// the folder as the next start finds it: the table before a coup or after
// it, never a mix. The table then goes on from there.
#include "e2e.h"

#include "analysis/historyfile.h"
#include "betting/amount.h"
#include "store/seal.h"
#include "store/sitesettings.h"
#include "table/tablestore.h"
#include "store/transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <csignal>

using namespace e2e;

namespace {
// The bankroll in a bankroll record line: "1,280,000(280,000)".
QString recordBankroll(const QString& line) { return line.left(line.indexOf(QLatin1Char('('))).remove(','); }

bool saving(const QString& dir)
{
    return !QDir(dir)
                .entryList({ QStringLiteral(".save-*"), store::Transaction::journalName() },
                    QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                .isEmpty();
}
} // namespace

TEST(Kill, AKillInTheMiddleOfASaveLeavesAWholeTable)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server";
    QTemporaryDir dir, scratch;
    const QString path = dir.path();
    auto read = [&](const char* name) {
        QFile f(path + QLatin1Char('/') + QLatin1String(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray key = store::SiteSettings {}.sealKey;
    int finished = 0, discarded = 0, aimed = 0, coupsSeen = 0;
    const int rounds = 24;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        QProcess table;
        table.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        table.start(QStringLiteral(FAST_TABLE_EXE), { path });
        ASSERT_TRUE(table.waitForStarted(5000));
        // Let it play a while, then wait for a save to begin and kill it a
        // moment later (every third round at a random moment instead).
        sleepMs(400 + int(QRandomGenerator::global()->bounded(1200)));
        if (round % 3 != 2) {
            QElapsedTimer t;
            t.start();
            while (!saving(path) && t.elapsed() < 5000)
                QThread::usleep(200);
            if (saving(path))
                ++aimed;
            QThread::usleep(QRandomGenerator::global()->bounded(3000));
        }
        ::kill(pid_t(table.processId()), SIGKILL);
        ASSERT_TRUE(table.waitForFinished(5000));

        // What the next start does first.
        const store::Recovery r = store::recoverTransaction(path, table::isTableFile);
        finished += r.outcome == store::Recovery::Finished;
        discarded += r.outcome == store::Recovery::Discarded;

        // The bankroll is the last bankroll record line's; the game record,
        // the bankroll record and the big road go together; the pictures
        // show what the lists hold; the shoe does not hold the coup just
        // settled.
        const QStringList game = lines(read("gLB.vx")), cash = lines(read("mLB.vx"));
        const QStringList big = lines(read("mainLB.vx")), bead = lines(read("mainLB2.vx"));
        coupsSeen = std::max(coupsSeen, int(game.size()));
        ASSERT_EQ(game.size(), cash.size());
        ASSERT_GE(big.size(), game.size());
        if (!cash.isEmpty()) {
            const QString bankroll = store::openSealed(iniValue(read("ddeffexg.ini"), "jxtxt"), key);
            ASSERT_EQ(bankroll, recordBankroll(cash.first())) << cash.first().toStdString();
        }
        // Since the shoe began, one big-road mark and one bead a coup.
        const QByteArray grid1 = read("grd1.bmp"), grid2 = read("grd2.bmp");
        EXPECT_EQ(paintedCells(grid1, 30), cellsWithin(big.mid(0, game.size()), grid1, 30));
        EXPECT_EQ(paintedCells(grid2, 20), cellsWithin(bead.mid(0, game.size()), grid2, 20));
        // The session history ends with the coups of the shoe in play, as the
        // bankroll record has them, once the next start has added the coups
        // the last save held (done here on a copy).
        const QString historyCopy = scratch.filePath(QStringLiteral("history.csv"));
        QFile::remove(historyCopy);
        QFile::copy(path + QStringLiteral("/history.csv"), historyCopy);
        const analysis::HistoryFile::Contents held
            = analysis::HistoryFile(path + '/' + analysis::HistoryFile::kHeldName).read();
        ASSERT_GE(analysis::HistoryFile(historyCopy).appendMissing(held.records), 0);
        const analysis::HistoryFile::Contents history = analysis::HistoryFile(historyCopy).read();
        EXPECT_EQ(history.damaged, 0);
        if (!cash.isEmpty()) {
            ASSERT_FALSE(history.records.empty());
            const QStringList fromHistory = recordOfNewestShoe(history.records);
            EXPECT_EQ(fromHistory, cash) << "record: " << cash.join(' ').toStdString()
                                         << "\nhistory: " << fromHistory.join(' ').toStdString();
        }
        const QByteArray tableFile = read("fdeffexg.ini");
        if (!game.isEmpty() && !tableFile.isEmpty()) {
            ASSERT_EQ(iniValue(tableFile, "spinedit1") + ',' + iniValue(tableFile, "spinedit2"), big.first());
            const QStringList shoe = lines(read("3tx.vx"));
            const QStringList dealt { iniValue(tableFile, "card1"), iniValue(tableFile, "card4"),
                iniValue(tableFile, "card2"), iniValue(tableFile, "card5") };
            ASSERT_NE(shoe.mid(0, 4), dealt) << "the coup just settled is still at the front of the shoe";
        }
        if (testing::Test::HasFatalFailure())
            return;
    }
    std::printf("kills: %d, aimed at a save: %d; the next start finished %d interrupted saves and discarded %d; "
                "up to %d coups in a shoe\n",
        rounds, aimed, finished, discarded, coupsSeen);
    EXPECT_GT(coupsSeen, 3);
    // Some kills landed inside a commit.
    EXPECT_GT(finished + discarded, 0);
}
