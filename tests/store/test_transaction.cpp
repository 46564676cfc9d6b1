#include "store/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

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
    QString error;
    ASSERT_TRUE(t.commit(&error)) << error.toStdString();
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
        const bool finished = t.commit();
        const Recovery r = recoverTransaction(dir.path());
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

TEST(Transaction, DamagedOrForeignJournalsAreDiscarded)
{
    const QByteArray journals[] = {
        "baccarat-save 1\nstaging .save-x\nW a.vx\n", // torn before its end line
        "baccarat-save 1\nstaging .save-x\nW a.vx\nend 2\n", // wrong count
        "baccarat-save 1\nstaging .save-x\nW ../outside\nend 1\n", // a path, not a name
        "baccarat-save 1\nstaging ../elsewhere\nW a.vx\nend 1\n",
        "something else entirely\n",
        QByteArray(100000, 'x'),
    };
    for (const QByteArray& journal : journals) {
        QTemporaryDir dir;
        put(dir.path(), "a.vx", "old a");
        QDir(dir.path()).mkdir(".save-x");
        put(dir.path() + "/.save-x", "a.vx", "new a");
        put(dir.path(), Transaction::journalName(), journal);
        EXPECT_EQ(recoverTransaction(dir.path()).outcome, Recovery::Discarded);
        EXPECT_EQ(contents(dir.path()), (Files { { "a.vx", "old a" } })) << journal.left(60).toStdString();
    }
    QTemporaryDir clean;
    put(clean.path(), "a.vx", "a");
    EXPECT_EQ(recoverTransaction(clean.path()).outcome, Recovery::Nothing);
    EXPECT_EQ(contents(clean.path()), (Files { { "a.vx", "a" } }));
}

TEST(Transaction, AFolderInPlaceOfAFileStopsTheWholeSet)
{
    QTemporaryDir dir;
    put(dir.path(), "a.vx", "old a");
    QDir(dir.path()).mkdir("b.ini");
    Transaction t(dir.path());
    t.write("a.vx", "new a");
    t.write("b.ini", "new b");
    QString error;
    EXPECT_FALSE(t.commit(&error));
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
        recoverTransaction(dir.path());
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
