#include "e2e.h"

#include "smalldisk.h"
#include "store/seal.h"

#include <QFileInfo>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace e2e;

namespace {
// The design caption stays when the configured server cannot be reached; a
// copy without config.ini shows the built-in program name.
const QString kTitle = QStringLiteral("^Pellam");
}

TEST(Session, StartsAnswersAndClosesThroughTheExitButton)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server";
    Game game;
    game.writeFile(QStringLiteral("config.ini"), "[site]\r\nserver=https://config.pellam.invalid\r\n");
    game.start();
    const QString win = waitForWindow(kTitle);
    ASSERT_FALSE(win.isEmpty());
    EXPECT_EQ(run(QStringLiteral("xdotool"), { QStringLiteral("getwindowname"), win }),
        QStringLiteral("Pellam - Baccarat (바카라트레이닝게임)"));
    // The start question: continue ("No").
    sleepMs(1500);
    screenshot(QStringLiteral("start-question"));
    key(QStringLiteral("n"));
    sleepMs(1500);
    screenshot(QStringLiteral("table-betting"));
    // "종료" sits at the left end of the top bar.
    click(QPoint(40, 24));
    sleepMs(1500);
    screenshot(QStringLiteral("close-question"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(game.process.waitForFinished(10000));
    EXPECT_EQ(game.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.process.exitCode(), 0);
}

TEST(Session, SigtermLeavesWithStatusZero)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server";
    Game game;
    ASSERT_NO_FATAL_FAILURE(startAndContinue(game, kTitle));
    game.process.terminate();
    ASSERT_TRUE(game.process.waitForFinished(10000));
    EXPECT_EQ(game.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.process.exitCode(), 0);
}

// A stop that comes while the configuration is still being fetched from a
// server that never answers: the game leaves at once with status 0, lets go
// of the folder, and loses nothing.
TEST(Session, SigtermWhileTheConfigurationIsFetchedLeavesAtOnce)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server";
    // A server that takes the connection and never says a word.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in at {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof at;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length), 0);
    Game game;
    game.writeFile(QStringLiteral("config.ini"),
        QStringLiteral("[site]\r\nserver=http://127.0.0.1:%1\r\ntimeout_ms=15000\r\n")
            .arg(ntohs(at.sin_port))
            .toUtf8());
    game.writeFile(QStringLiteral("gLB.vx"), "P\r\nB\r\n");
    game.start();
    // The fetch is under way: the window waits for it.
    ASSERT_TRUE(
        waitFor([&] { return QFileInfo::exists(game.dir.path() + QStringLiteral("/baccarat.lock")); }, 5000, 50));
    sleepMs(1500);
    ASSERT_EQ(game.process.state(), QProcess::Running);
    // Well before the fetch's 15 seconds are up.
    game.process.terminate();
    ASSERT_TRUE(game.process.waitForFinished(5000)) << "the stop waited for the fetch";
    EXPECT_EQ(game.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.process.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(game.dir.path() + QStringLiteral("/baccarat.lock")));
    EXPECT_EQ(lines(game.readFile(QStringLiteral("gLB.vx"))), QStringList({ "P", "B" }));
    ::close(listener);
}

// A bankroll sealed under another key (config.ini's seal_key changed or
// mistyped) opens as 0, but the player's file survives next to the new one.
TEST(Session, AMistypedSealKeyNeverCostsTheSavedBankroll)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server";
    Game game;
    const QByteArray original = "[dxgets1]\r\njxtxt="
        + store::sealText(QStringLiteral("7500000"), QByteArrayLiteral("keyaaaaaaaaaaa")).toUtf8()
        + "\r\nmybet=10000\r\n";
    game.writeFile(QStringLiteral("ddeffexg.ini"), original);
    game.writeFile(QStringLiteral("config.ini"), "[site]\r\nseal_key=keybbbbbbbbbbb\r\n");
    ASSERT_NO_FATAL_FAILURE(startAndContinue(game, kTitle));
    click(QPoint(40, 24));
    sleepMs(1500);
    key(QStringLiteral("Return"));
    ASSERT_TRUE(game.process.waitForFinished(10000));
    EXPECT_EQ(game.process.exitCode(), 0);
    EXPECT_EQ(game.readFile(QStringLiteral("ddeffexg.ini.bankroll-unopened")), original);
    const QByteArray now = game.readFile(QStringLiteral("ddeffexg.ini"));
    EXPECT_NE(now, original);
    // The new file is sealed under the configured key; the old one still
    // opens under the key that sealed it.
    EXPECT_EQ(store::openSealed(iniValue(now, "jxtxt"), QByteArrayLiteral("keybbbbbbbbbbb")), QStringLiteral("0"));
}

namespace {
// Every entry of the game's folder with its size and time of change.
QStringList folderState(const QString& dir)
{
    QStringList out;
    for (const QFileInfo& i :
        QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name))
        out << QStringLiteral("%1 %2 %3").arg(i.fileName()).arg(i.size()).arg(i.lastModified().toMSecsSinceEpoch());
    return out;
}

// The visible windows of a process.
QString windowOf(qint64 pid, int timeoutMs = 15000)
{
    QString found;
    waitFor(
        [&] {
            found = run(QStringLiteral("xdotool"),
                { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                    QString::number(pid) })
                        .split(QLatin1Char('\n'))
                        .last();
            return !found.isEmpty();
        },
        timeoutMs, 100);
    return found;
}
} // namespace

// A second copy started in the folder of a table that is open says so and
// leaves without touching a file; once the first copy is killed, its lock
// no longer stops the next start.
TEST(Session, OneCopyATable)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server";
    Game first;
    ASSERT_NO_FATAL_FAILURE(startAndContinue(first, kTitle));
    EXPECT_TRUE(QFileInfo::exists(first.dir.filePath(QStringLiteral("baccarat.lock"))));
    const QStringList before = folderState(first.dir.path());

    QProcess second;
    second.setWorkingDirectory(first.dir.path());
    second.start(first.exe, {});
    ASSERT_TRUE(second.waitForStarted(5000));
    const QString box = windowOf(second.processId());
    ASSERT_FALSE(box.isEmpty());
    sleepMs(500);
    screenshot(QStringLiteral("second-copy"));
    run(QStringLiteral("xdotool"), { QStringLiteral("windowfocus"), box });
    key(QStringLiteral("Return"));
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("already open")));
    EXPECT_EQ(folderState(first.dir.path()), before);

    // Killed: its lock is left behind, and taken over by the next start.
    ::kill(pid_t(first.process.processId()), SIGKILL);
    first.process.waitForFinished(5000);
    ASSERT_TRUE(QFileInfo::exists(first.dir.filePath(QStringLiteral("baccarat.lock"))));
    ASSERT_NO_FATAL_FAILURE(startAndContinue(first, kTitle));
    EXPECT_EQ(first.process.state(), QProcess::Running);
    first.process.terminate();
    ASSERT_TRUE(first.process.waitForFinished(10000));
    EXPECT_EQ(first.process.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(first.dir.filePath(QStringLiteral("baccarat.lock"))));
}

namespace {
// The peak memory of a process so far, in MiB (0 when it is gone).
qint64 peakMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    return 0;
}
} // namespace

// Whatever stands where the lock goes, the window opens within seconds and
// in bounded memory: a lock whose holder is gone is taken, and anything that
// is not a lock is moved aside as it is, which the player is told.
TEST(Session, WhateverStandsWhereTheLockGoesTheTableOpens)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server";
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        bool movedAside;
    };
    const std::vector<Case> cases = {
        { "a FIFO", [](const QString& p) { ::mkfifo(QFile::encodeName(p).constData(), 0644); }, true },
        { "a link to /dev/zero", [](const QString& p) { QFile::link(QStringLiteral("/dev/zero"), p); }, true },
        { "a sparse 10 GiB file",
            [](const QString& p) {
                QFile f(p);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                ASSERT_TRUE(f.resize(qint64(10) << 30));
            },
            true },
        { "a folder", [](const QString& p) { QDir().mkpath(p + QStringLiteral("/inside")); }, true },
        { "an empty file",
            [](const QString& p) {
                QFile f(p);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            },
            false },
        { "garbage",
            [](const QString& p) {
                QFile f(p);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("\x01\xfe not a lock\n");
            },
            false },
        { "another host's lock",
            [](const QString& p) {
                QFile f(p);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("4242\nbaccarat\nanother-host\n");
            },
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game game;
        const QString lock = game.dir.filePath(QStringLiteral("baccarat.lock"));
        c.make(lock);
        QProcess p;
        p.setWorkingDirectory(game.dir.path());
        QElapsedTimer clock;
        clock.start();
        p.start(game.exe, {});
        ASSERT_TRUE(p.waitForStarted(5000));
        const QString win = waitForWindow(kTitle, 6000);
        EXPECT_FALSE(win.isEmpty());
        EXPECT_LT(clock.elapsed(), 6000);
        EXPECT_LT(peakMiB(p.processId()), 200);
        if (c.movedAside) {
            EXPECT_TRUE(QFileInfo(lock + QStringLiteral(".obstacle")).exists()
                || QFileInfo(lock + QStringLiteral(".obstacle")).isSymLink());
        }
        // The lock is the game's own now, naming its process.
        EXPECT_TRUE(QFileInfo(lock).isFile() && !QFileInfo(lock).isSymLink());
        sleepMs(1000);
        if (c.movedAside)
            screenshot(QStringLiteral("lock-moved-aside"));
        p.terminate();
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 0);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_FALSE(err.contains(QStringLiteral("already open")));
        // Said once, not once by the start and again by the table.
        EXPECT_EQ(err.count(QStringLiteral("baccarat.lock is ")), c.movedAside ? 1 : 0) << err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(lock));
    }
}

// A folder that cannot be written says so, not that another copy has the
// table: read-only, then full after a kill (where the lock the killed copy
// left is taken and the game plays, its saves saying the disk is full).
TEST(Session, AFolderThatCannotBeWrittenSaysSo)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server";
    QTemporaryDir base;
    SmallDisk disk(base.filePath(QStringLiteral("disk")), 64);
    if (!disk.mounted)
        GTEST_SKIP() << "cannot mount a small file system here";
    const QString exe = disk.path + QStringLiteral("/baccarat");
    ASSERT_TRUE(QFile::copy(QStringLiteral(BACCARAT_EXE), exe));

    auto start = [&](QProcess& p) {
        p.setWorkingDirectory(disk.path);
        p.start(exe, {});
        ASSERT_TRUE(p.waitForStarted(5000));
    };
    // Read-only: a message naming the problem, status 1 once it is answered.
    ASSERT_TRUE(disk.readOnly(true));
    {
        QProcess p;
        ASSERT_NO_FATAL_FAILURE(start(p));
        const QString box = windowOf(p.processId(), 6000);
        ASSERT_FALSE(box.isEmpty());
        sleepMs(500);
        screenshot(QStringLiteral("read-only-folder"));
        run(QStringLiteral("xdotool"), { QStringLiteral("windowfocus"), box });
        key(QStringLiteral("Return"));
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(err.contains(QStringLiteral("cannot write in"))) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("Read-only"))) << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("already open")));
    }
    ASSERT_TRUE(disk.readOnly(false));

    // Killed, then the disk fills up: the game still opens the table.
    {
        QProcess p;
        ASSERT_NO_FATAL_FAILURE(start(p));
        ASSERT_FALSE(waitForWindow(kTitle).isEmpty());
        sleepMs(500);
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished(5000);
    }
    ASSERT_TRUE(QFileInfo::exists(disk.path + QStringLiteral("/baccarat.lock")));
    ASSERT_NO_FATAL_FAILURE(disk.fill(0));
    {
        QProcess p;
        ASSERT_NO_FATAL_FAILURE(start(p));
        EXPECT_FALSE(waitForWindow(kTitle, 6000).isEmpty());
        p.terminate();
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_FALSE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("already open")));
    }
    disk.emptyAgain();
}
