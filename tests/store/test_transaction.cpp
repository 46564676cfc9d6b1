#include "store/transaction.h"
#include "smalldisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <unistd.h>

using namespace store;

namespace {
using Files = std::map<QString, QByteArray>;

void put(const QString& dir, const QString& name, const QByteArray& bytes)
{
    QFile f(dir + QLatin1Char('/') + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every entry of the folder, hidden ones included, with its bytes.
Files contents(const QString& dir)
{
    Files out;
    for (const QFileInfo& i :
        QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile f(i.filePath());
        out[i.fileName()] = i.isDir() ? QByteArray("<dir>") : (f.open(QIODevice::ReadOnly) ? f.readAll() : "?");
    }
    return out;
}

// The test's own files, as the table's are to the game.
bool ours(const QString& name)
{
    return QStringList { "a.vx", "b.ini", "c.bmp", "d.vx", "same.vx", "picall.ini", "gone.vx" }.contains(name);
}

const Files kOld { { "a.vx", "old a" }, { "b.ini", "old b" }, { "c.bmp", "old c" }, { "same.vx", "same" } };
const Files kNew { { "a.vx", "new a" }, { "b.ini", "new b" }, { "d.vx", "new d" }, { "same.vx", "same" } };

void stageNewSet(Transaction& t)
{
    t.write("a.vx", "new a");
    t.write("b.ini", "first b, replaced below");
    t.write("b.ini", "new b");
    t.remove("c.bmp");
    t.write("d.vx", "new d");
    t.write("same.vx", "same");
    t.remove("never-there.vx");
}
} // namespace

TEST(Transaction, PutsTheWholeSetInPlaceAndLeavesUnchangedFilesAlone)
{
    QTemporaryDir dir;
    for (const auto& [name, bytes] : kOld)
        put(dir.path(), name, bytes);
    const QDateTime untouched = QFileInfo(dir.path() + "/same.vx").lastModified();

    Transaction t(dir.path());
    stageNewSet(t);
    const auto done = t.commit();
    ASSERT_TRUE(done) << done.error().toStdString();
    EXPECT_EQ(contents(dir.path()), kNew);
    EXPECT_EQ(t.changed(), QStringList({ "a.vx", "b.ini", "c.bmp", "d.vx" }));
    EXPECT_EQ(QFileInfo(dir.path() + "/same.vx").lastModified(), untouched);

    // A new file gets the permissions any file the program creates gets.
    put(dir.path(), "plain", "x");
    EXPECT_EQ(QFileInfo(dir.path() + "/d.vx").permissions(), QFileInfo(dir.path() + "/plain").permissions());

    // Nothing left to do: nothing is written.
    Transaction again(dir.path());
    stageNewSet(again);
    EXPECT_TRUE(again.commit());
    EXPECT_TRUE(again.changed().isEmpty());
}

// A kill after any number of steps of a commit leaves, once the next start
// has recovered, exactly the old set or exactly the new one; from the
// journal on, always the new one.
TEST(Transaction, AKillAtAnyStepRecoversToTheOldOrTheNewSet)
{
    int sawOld = 0, sawNew = 0;
    for (int steps = 0; steps < 20; ++steps) {
        QTemporaryDir dir;
        for (const auto& [name, bytes] : kOld)
            put(dir.path(), name, bytes);
        Transaction t(dir.path());
        stageNewSet(t);
        t.setCrashAfter(steps);
        const bool finished = t.commit().ok();
        const Recovery r = recoverTransaction(dir.path(), ours);
        const Files after = contents(dir.path());
        if (after == kOld) {
            ++sawOld;
            EXPECT_NE(r.outcome, Recovery::Finished) << steps;
            EXPECT_EQ(sawNew, 0) << "the old set came back after a commit point, at step " << steps;
        } else {
            EXPECT_EQ(after, kNew) << "a mixed folder after a kill at step " << steps;
            ++sawNew;
        }
        if (finished) {
            EXPECT_EQ(after, kNew);
        }
    }
    EXPECT_GT(sawOld, 2);
    EXPECT_GT(sawNew, 2);
}

// A journal the game did not write in full, or one that would reach past
// the table's own files, is never acted on: it is moved aside, said so, and
// the folder keeps the old set. Nothing outside the folder changes.
TEST(Transaction, DamagedOrForeignJournalsAreMovedAsideNotActedOn)
{
    struct Case {
        const char* what;
        QByteArray journal;
        std::function<void(const QString& dir, const QString& outside)> plant = {};
    };
    const std::vector<Case> cases = {
        { "torn before its end line", "baccarat-save 1\nstaging .save-x\nW a.vx\n" },
        { "a wrong count", "baccarat-save 1\nstaging .save-x\nW a.vx\nend 2\n" },
        { "a path, not a name", "baccarat-save 1\nstaging .save-x\nW ../outside\nend 1\n" },
        { "a staging folder elsewhere", "baccarat-save 1\nstaging ../elsewhere\nW a.vx\nend 1\n" },
        { "something else entirely", "something else entirely\n" },
        { "far too long", QByteArray(100000, 'x') },
        { "deletes of files that are not the table's",
            "baccarat-save 1\nstaging .save-x\nD mine.txt\nD baccarat\nD a.vx\nend 3\n" },
        { "a staging folder that is a link to another folder", "baccarat-save 1\nstaging .save-l\nW a.vx\nend 1\n",
            [](const QString& dir, const QString& outside) {
                put(outside, "a.vx", "from outside");
                QFile::link(outside, dir + "/.save-l");
            } },
        { "a staged file that is a link", "baccarat-save 1\nstaging .save-x\nW b.ini\nend 1\n",
            [](const QString& dir, const QString& outside) {
                put(outside, "secret", "from outside");
                QFile::link(outside + "/secret", dir + "/.save-x/b.ini");
            } },
        { "a staged file that is a second name of a file elsewhere",
            "baccarat-save 1\nstaging .save-x\nW b.ini\nend 1\n",
            [](const QString& dir, const QString& outside) {
                put(outside, "secret", "from outside");
                ASSERT_EQ(::link(qPrintable(outside + "/secret"), qPrintable(dir + "/.save-x/b.ini")), 0);
            } },
        { "a journal that is a second name of a file elsewhere", "baccarat-save 1\nstaging .save-x\nW a.vx\nend 1\n",
            [](const QString& dir, const QString& outside) {
                put(outside, "journal", "baccarat-save 1\nstaging .save-x\nW a.vx\nend 1\n");
                ASSERT_EQ(::link(qPrintable(outside + "/journal"), qPrintable(dir + "/save.journal")), 0);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir, outside;
        put(dir.path(), "a.vx", "old a");
        put(dir.path(), "mine.txt", "the player's");
        QDir(dir.path()).mkdir(".save-x");
        put(dir.path() + "/.save-x", "a.vx", "new a");
        if (c.plant)
            c.plant(dir.path(), outside.path());
        const Files outsideBefore = contents(outside.path());
        put(dir.path(), Transaction::journalName(), c.journal);

        const Recovery r = recoverTransaction(dir.path(), ours);
        EXPECT_EQ(r.outcome, Recovery::Refused);
        ASSERT_EQ(r.problems.size(), 1);
        EXPECT_TRUE(r.problems[0].contains("save.journal.rejected")) << r.problems[0].toStdString();
        Files after = contents(dir.path());
        after.erase(".save-l"); // a link of that name is left alone, never followed
        EXPECT_EQ(after,
            (Files { { "a.vx", "old a" }, { "mine.txt", "the player's" }, { "save.journal.rejected", c.journal } }));
        EXPECT_EQ(contents(outside.path()), outsideBefore);
    }
    QTemporaryDir clean;
    put(clean.path(), "a.vx", "a");
    EXPECT_EQ(recoverTransaction(clean.path(), ours).outcome, Recovery::Nothing);
    EXPECT_EQ(contents(clean.path()), (Files { { "a.vx", "a" } }));
}

// What stands under the journal's names and is not a plain file (a folder,
// a link) would stop every save with more than one file: the start moves it
// aside, as it is, and saves go through again.
TEST(Transaction, AnObstacleWhereTheJournalGoesIsMovedAsideAtStart)
{
    for (const QString name : { "save.journal", "save.journal.new" }) {
        for (const bool link : { false, true }) {
            SCOPED_TRACE(name.toStdString() + (link ? " (link)" : " (folder)"));
            QTemporaryDir dir, outside;
            put(dir.path(), "a.vx", "old a");
            if (link) {
                put(outside.path(), "target", "outside");
                QFile::link(outside.path() + "/target", dir.path() + "/" + name);
            } else {
                QDir(dir.path()).mkpath(name + "/inside");
            }
            if (!link) {
                Transaction blocked(dir.path());
                blocked.write("a.vx", "new a");
                blocked.write("b.ini", "new b");
                EXPECT_FALSE(blocked.commit());
            }

            const Recovery r = recoverTransaction(dir.path(), ours);
            ASSERT_EQ(r.problems.size(), 1);
            EXPECT_TRUE(r.problems[0].contains(name + ".obstacle")) << r.problems[0].toStdString();
            EXPECT_EQ(link ? QFileInfo(dir.path() + "/" + name + ".obstacle").isSymLink()
                           : QFileInfo::exists(dir.path() + "/" + name + ".obstacle/inside"),
                true);
            Transaction t(dir.path());
            t.write("a.vx", "newer a");
            t.write("b.ini", "newer b");
            const auto done = t.commit();
            EXPECT_TRUE(done) << done.error().toStdString();
            EXPECT_EQ(contents(outside.path()), link ? (Files { { "target", "outside" } }) : Files {});
        }
    }
}

TEST(Transaction, AFolderInPlaceOfAFileStopsTheWholeSet)
{
    QTemporaryDir dir;
    put(dir.path(), "a.vx", "old a");
    QDir(dir.path()).mkdir("b.ini");
    Transaction t(dir.path());
    t.write("a.vx", "new a");
    t.write("b.ini", "new b");
    const auto refused = t.commit();
    EXPECT_FALSE(refused);
    const QString error = refused.error();
    EXPECT_TRUE(error.contains("b.ini"));
    EXPECT_EQ(contents(dir.path()), (Files { { "a.vx", "old a" }, { "b.ini", "<dir>" } }));

    Transaction outside(dir.path());
    outside.write("../escape", "x");
    EXPECT_FALSE(outside.commit());
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/../escape"));
}

TEST(Transaction, OneFileIsReplacedInOneStepWithoutAJournal)
{
    for (int steps = 0; steps < 4; ++steps) {
        QTemporaryDir dir;
        put(dir.path(), "picall.ini", "old");
        Transaction t(dir.path());
        t.write("picall.ini", "new");
        t.setCrashAfter(steps);
        t.commit();
        recoverTransaction(dir.path(), ours);
        const Files after = contents(dir.path());
        EXPECT_TRUE(after == (Files { { "picall.ini", "old" } }) || after == (Files { { "picall.ini", "new" } }))
            << steps;
    }
    QTemporaryDir dir;
    put(dir.path(), "gone.vx", "x");
    Transaction t(dir.path());
    t.remove("gone.vx");
    EXPECT_TRUE(t.commit());
    EXPECT_TRUE(contents(dir.path()).empty());
}

// Another program that swaps the staging folder for a link, or for a
// folder of its own, at any moment of a commit: the commit's files are
// written into and moved from the folder it made, never through the link,
// nothing outside the table's folder is written or removed, and what the
// commit puts in place is its own bytes or nothing.
TEST(Transaction, AStagingFolderSwappedMidCommitIsNeverWrittenThroughOrTakenFrom)
{
    for (const bool toLink : { true, false }) {
        for (int at = 0; at < 12; ++at) {
            SCOPED_TRACE(std::string(toLink ? "a link" : "a planted folder") + " at step " + std::to_string(at));
            QTemporaryDir dir, outside;
            for (const auto& [name, bytes] : kOld)
                put(dir.path(), name, bytes);
            put(outside.path(), "a.vx", "outside a");
            put(outside.path(), "d.vx", "outside d");
            const Files outsideBefore = contents(outside.path());
            QString swapped;
            Transaction t(dir.path());
            stageNewSet(t);
            t.setBeforeStep([&](int step) {
                if (step != at)
                    return;
                const QStringList staging = QDir(dir.path()).entryList({ ".save-*" }, QDir::Dirs | QDir::Hidden);
                if (staging.isEmpty())
                    return;
                swapped = staging.front();
                QDir(dir.path()).rename(swapped, "moved-away");
                if (toLink) {
                    QFile::link(outside.path(), dir.path() + "/" + swapped);
                } else {
                    QDir(dir.path()).mkdir(swapped);
                    put(dir.path() + "/" + swapped, "a.vx", "planted a");
                    put(dir.path() + "/" + swapped, "d.vx", "planted d");
                }
            });
            const auto done = t.commit();
            if (!swapped.isEmpty() && !toLink) {
                // The planted folder is not the commit's: it stays as it was
                // (until the next start clears whatever staging left).
                EXPECT_EQ(
                    contents(dir.path() + "/" + swapped), (Files { { "a.vx", "planted a" }, { "d.vx", "planted d" } }));
            }
            recoverTransaction(dir.path(), ours);
            Files after = contents(dir.path());
            after.erase("moved-away");
            if (!swapped.isEmpty())
                after.erase(swapped);
            EXPECT_TRUE(after == kOld || after == kNew) << "a mixed or foreign folder";
            if (done) {
                EXPECT_EQ(after, kNew);
            }
            EXPECT_EQ(contents(outside.path()), outsideBefore);
        }
    }
}

// A disk that fills up as the journal is written: the commit says so, the
// folder keeps the old set, and neither the cut journal nor the staged
// files are left behind to fill it further.
TEST(Transaction, ADiskFullAtTheJournalLeavesTheOldSetAndNothingElse)
{
    QTemporaryDir root;
    SmallDisk disk(root.path() + "/disk", 1);
    if (!disk.mounted)
        GTEST_SKIP() << "this machine lets no test mount a file system";
    const QString dir = disk.path + "/table";
    QDir().mkpath(dir);
    for (const auto& [name, bytes] : kOld)
        put(dir, name, bytes);
    Transaction t(dir);
    stageNewSet(t);
    // Steps 0 to 3 stage the four changes; step 4 writes the journal.
    t.setBeforeStep([&](int step) {
        if (step == 4)
            disk.fill(0);
    });
    const auto done = t.commit();
    ASSERT_FALSE(done);
    EXPECT_TRUE(done.error().contains("journal")) << done.error().toStdString();
    EXPECT_EQ(contents(dir), kOld);
    disk.emptyAgain();
    EXPECT_EQ(recoverTransaction(dir, ours).outcome, Recovery::Nothing);
}
