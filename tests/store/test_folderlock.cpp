#include "store/folderlock.h"

#include "smalldisk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using store::FolderLock;

namespace {
QString lockPath(const QTemporaryDir& dir) { return dir.filePath(QString::fromLatin1(FolderLock::kFileName)); }

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lock file of a live holder names this process.
bool namesThisProcess(const QString& path) { return read(path).startsWith(QByteArray::number(::getpid()) + '\n'); }
} // namespace

// Whatever stands under the lock's name, the lock is taken at once: nothing
// there is read to decide, a lock file whose holder is gone (killed, or a
// power cut that left it empty or half written) is free, and what is not a
// small plain file is moved aside as it is, never followed or read.
TEST(FolderLock, WhateverStandsUnderItsNameTheLockIsTakenAtOnce)
{
    QTemporaryDir outside;
    write(outside.filePath("outside"), "not the table's\n");
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        bool movedAside;
    };
    const std::vector<Case> cases = {
        { "nothing", [](const QString&) {}, false },
        { "an empty file", [](const QString& p) { write(p, ""); }, false },
        { "garbage", [](const QString& p) { write(p, "\x01\xff garbage\n\n\n"); }, false },
        { "another host's lock", [](const QString& p) { write(p, "4242\nbaccarat\nanother-host\n"); }, false },
        { "the lock of a process that is gone", [](const QString& p) { write(p, "2147483\nbaccarat\nlocalhost\n"); },
            false },
        { "a FIFO", [](const QString& p) { ::mkfifo(QFile::encodeName(p).constData(), 0644); }, true },
        { "a link to /dev/zero", [](const QString& p) { QFile::link("/dev/zero", p); }, true },
        { "a link to a file outside", [&](const QString& p) { QFile::link(outside.filePath("outside"), p); }, true },
        { "a hard link to a file outside",
            [&](const QString& p) {
                ::link(QFile::encodeName(outside.filePath("outside")).constData(), QFile::encodeName(p).constData());
            },
            true },
        { "a folder", [](const QString& p) { QDir().mkpath(p + "/inside"); }, true },
        { "a sparse 10 GiB file",
            [](const QString& p) {
                QFile f(p);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                ASSERT_TRUE(f.resize(qint64(10) << 30));
            },
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir { outside.path() + "/table-XXXXXX" };
        c.make(lockPath(dir));
        QElapsedTimer clock;
        clock.start();
        struct rusage before, after;
        ::getrusage(RUSAGE_SELF, &before);
        FolderLock lock(dir.path());
        const FolderLock::Result r = lock.take();
        ::getrusage(RUSAGE_SELF, &after);
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 << 10); // KiB
        ASSERT_EQ(r.outcome, FolderLock::Outcome::Taken) << r.detail.toStdString();
        EXPECT_TRUE(lock.isHeld());
        EXPECT_TRUE(namesThisProcess(lockPath(dir)));
        ASSERT_EQ(r.movedAside.size(), c.movedAside ? 1 : 0);
        if (c.movedAside) {
            EXPECT_TRUE(r.movedAside[0].startsWith("baccarat.lock is ")) << r.movedAside[0].toStdString();
            EXPECT_TRUE(
                QFileInfo::exists(lockPath(dir) + ".obstacle") || QFileInfo(lockPath(dir) + ".obstacle").isSymLink());
        }
        lock.release();
        EXPECT_FALSE(QFileInfo::exists(lockPath(dir)));
    }
    EXPECT_EQ(read(outside.filePath("outside")), "not the table's\n");
}

// A live holder keeps every other copy out, in this folder alone, without
// a byte of the folder changing; once it lets go (or dies) the next copy
// takes the lock.
TEST(FolderLock, ALiveHolderKeepsOthersOutUntilItLetsGo)
{
    QTemporaryDir dir, other;
    FolderLock first(dir.path());
    ASSERT_EQ(first.take().outcome, FolderLock::Outcome::Taken);
    const QByteArray text = read(lockPath(dir));

    FolderLock second(dir.path());
    const FolderLock::Result r = second.take();
    EXPECT_EQ(r.outcome, FolderLock::Outcome::HeldByAnother);
    EXPECT_FALSE(second.isHeld());
    EXPECT_EQ(read(lockPath(dir)), text);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 1);

    FolderLock elsewhere(other.path());
    EXPECT_EQ(elsewhere.take().outcome, FolderLock::Outcome::Taken);

    // Another process is kept out as well…
    const pid_t child = ::fork();
    if (child == 0) {
        FolderLock held(dir.path());
        ::_exit(held.take().outcome == FolderLock::Outcome::HeldByAnother ? 0 : 1);
    }
    int status = 1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // … and once it holds the lock and is killed, the kernel lets go of its
    // lock; the file stays and is taken.
    first.release();
    const pid_t killed = ::fork();
    if (killed == 0) {
        FolderLock held(dir.path());
        if (held.take().outcome != FolderLock::Outcome::Taken)
            ::_exit(1);
        ::pause();
    }
    ASSERT_TRUE([&] {
        for (int i = 0; i < 500 && !read(lockPath(dir)).startsWith(QByteArray::number(killed) + '\n'); ++i)
            ::usleep(10000);
        return read(lockPath(dir)).startsWith(QByteArray::number(killed) + '\n');
    }());
    EXPECT_EQ(second.take().outcome, FolderLock::Outcome::HeldByAnother);
    ::kill(killed, SIGKILL);
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(QFileInfo::exists(lockPath(dir)));
    EXPECT_EQ(second.take().outcome, FolderLock::Outcome::Taken);
    EXPECT_TRUE(namesThisProcess(lockPath(dir)));
}

// A folder that cannot be written is said to be one: never that another copy
// holds the table. A full disk that has room for an empty file but not for
// the lock's few bytes is said to be full, and no lock file is left. A lock
// left by a killed copy on a full disk still lets the game in: its own
// bytes are rewritten in place (the saves then say the disk is full).
TEST(FolderLock, AFolderThatCannotBeWrittenIsSaidToBeOne)
{
    QTemporaryDir base;
    SmallDisk disk(base.filePath("disk"));
    if (!disk.mounted)
        GTEST_SKIP() << "cannot mount a small file system here";
    const QString lock = disk.path + "/" + FolderLock::kFileName;

    // Read-only, with no lock and with a stale one.
    ASSERT_TRUE(disk.readOnly(true));
    FolderLock none(disk.path);
    FolderLock::Result r = none.take();
    EXPECT_EQ(r.outcome, FolderLock::Outcome::FolderNotWritable);
    EXPECT_EQ(r.error, EROFS);
    ASSERT_TRUE(disk.readOnly(false));
    write(lock, "2147483\nbaccarat\nlocalhost\n");
    ASSERT_TRUE(disk.readOnly(true));
    r = none.take();
    EXPECT_EQ(r.outcome, FolderLock::Outcome::FolderNotWritable);
    EXPECT_EQ(r.error, EROFS);
    // … and with a FIFO in the lock's place, which cannot be moved aside.
    ASSERT_TRUE(disk.readOnly(false));
    QFile::remove(lock);
    ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0644), 0);
    ASSERT_TRUE(disk.readOnly(true));
    r = none.take();
    EXPECT_EQ(r.outcome, FolderLock::Outcome::FolderNotWritable);
    EXPECT_TRUE(r.detail.contains("FIFO")) << r.detail.toStdString();
    ASSERT_TRUE(disk.readOnly(false));
    QFile::remove(lock);

    // Full, with no lock file yet.
    disk.fill(0);
    FolderLock noRoom(disk.path);
    r = noRoom.take();
    EXPECT_EQ(r.outcome, FolderLock::Outcome::FolderNotWritable) << r.detail.toStdString();
    EXPECT_EQ(r.error, ENOSPC);
    EXPECT_FALSE(noRoom.isHeld());
    EXPECT_FALSE(QFileInfo::exists(lock));
    disk.emptyAgain();

    // Full, after a kill left the lock: taken.
    write(lock, "2147483\nbaccarat\nlocalhost\n");
    disk.fill(0);
    FolderLock full(disk.path);
    r = full.take();
    EXPECT_EQ(r.outcome, FolderLock::Outcome::Taken) << r.detail.toStdString();
    full.release();
    disk.emptyAgain();
}

// Whatever happens to the lock's file while a copy holds it (renamed away,
// removed, given a second name so that it no longer looks like a lock), a
// second copy is still kept out: the folder itself is held too.
TEST(FolderLock, WhatIsDoneToTheFileOfAHeldLockLetsNoSecondCopyIn)
{
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> cases = {
        { "renamed away", [](const QString& lock) { QFile::rename(lock, lock + ".old"); } },
        { "removed", [](const QString& lock) { QFile::remove(lock); } },
        { "given a second name",
            [](const QString& lock) { ::link(QFile::encodeName(lock).constData(), QFile::encodeName(lock + ".2")); } },
    };
    for (const auto& [what, act] : cases) {
        SCOPED_TRACE(what);
        QTemporaryDir dir;
        FolderLock first(dir.path());
        ASSERT_EQ(first.take().outcome, FolderLock::Outcome::Taken);
        act(lockPath(dir));
        FolderLock second(dir.path());
        EXPECT_EQ(second.take().outcome, FolderLock::Outcome::HeldByAnother);
        EXPECT_FALSE(second.isHeld());
        first.release();
        EXPECT_EQ(second.take().outcome, FolderLock::Outcome::Taken);
    }
}

// A lock file another user left, which this user may not open, in a folder
// this user can write: moved aside like any obstacle, and the lock taken.
TEST(FolderLock, ALockFileThisUserMayNotOpenIsMovedAside)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to play two users";
    QTemporaryDir dir;
    write(lockPath(dir), "1\nbaccarat\nelsewhere\n");
    ASSERT_EQ(::chmod(QFile::encodeName(lockPath(dir)).constData(), 0600), 0);
    ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), 65534, 65534), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        FolderLock lock(dir.path());
        const FolderLock::Result r = lock.take();
        const bool saidSo = r.movedAside.size() == 1 && r.movedAside[0].contains("baccarat.lock.obstacle");
        ::_exit(r.outcome == FolderLock::Outcome::Taken && saidSo ? 0 : 1);
    }
    int status = 1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read(lockPath(dir) + ".obstacle"), "1\nbaccarat\nelsewhere\n");
}
