// The game installed as a package installs it: `cmake --install` into a
// scratch prefix, then the installed program started as a user who cannot
// write anything there (nobody, with a home of its own), on the real X
// server. Its table must land in that user's data folder, its settings come
// from the user's configuration folder, and the install stay as installed.
#include "analysis/historyfile.h"
#include "e2e.h"
#include "store/seal.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace e2e;

namespace {
const QString kTitle = QStringLiteral("^Pellam");
const QString kAppId = QStringLiteral(APP_ID);
constexpr uid_t kNobody = 65534;

// The chip bar turns from grey to its colours when betting opens.
bool bettingIsOpen()
{
    const QColor c = pixel(QPoint(685 - 25, 738));
    return c.isValid() && c.blue() > 150 && c.red() < 100;
}

// Every file and folder under `root`, with its size and time: what an
// install holds.
QStringList inventory(const QString& root)
{
    QStringList out;
    QDirIterator it(
        root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        out << QStringLiteral("%1 %2 %3")
                   .arg(f.filePath().mid(root.size()))
                   .arg(f.isDir() ? -1 : f.size())
                   .arg(f.lastModified().toMSecsSinceEpoch());
    }
    out.sort();
    return out;
}

void writeAs(const QString& path, const QByteArray& bytes, uid_t owner)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    f.close();
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), owner, owner), 0);
}

// Gives a folder and everything in it to `owner`.
void giveTo(const QString& root, uid_t owner)
{
    ASSERT_EQ(::chown(QFile::encodeName(root).constData(), owner, owner), 0);
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        ASSERT_EQ(::chown(QFile::encodeName(it.next()).constData(), owner, owner), 0);
}

uid_t ownerOf(const QString& path)
{
    struct stat st { };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

// A scratch install of the build, readable by every user.
struct Install {
    QTemporaryDir base;
    QString prefix;
    QString log;
    bool ok = false;

    Install()
    {
        // QTemporaryDir makes its folder for its owner alone.
        ::chmod(QFile::encodeName(base.path()).constData(), 0755);
        prefix = base.filePath(QStringLiteral("prefix"));
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(CMAKE_COMMAND),
            { QStringLiteral("--install"), QStringLiteral(BINARY_DIR), QStringLiteral("--prefix"), prefix });
        ok = install.waitForFinished(120000) && install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
        log = QString::fromUtf8(install.readAll());
    }
    QString bin(const char* program) const { return prefix + QStringLiteral("/games/") + QLatin1String(program); }
};

// Runs a program as nobody: no groups, nobody's ids, the given home.
void runAsNobody(QProcess& p, const QString& home, const QString& configDirs)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_DATA_DIRS" })
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("USER"), QStringLiteral("nobody"));
    env.insert(QStringLiteral("LOGNAME"), QStringLiteral("nobody"));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), configDirs);
    // No sound server: the table plays silent.
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/baccarat-no-sound"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home);
    p.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(126);
    });
}

// The text of a compressed manual page, its "\-" read as "-".
QString manualText(const QString& path)
{
    QProcess zcat;
    zcat.start(QStringLiteral("zcat"), { path });
    zcat.waitForFinished(10000);
    return QString::fromUtf8(zcat.readAllStandardOutput()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
}
} // namespace

// The whole path of a player who installed the game: the install holds
// the programs, the menu entry, its icon in every size, the metadata, the
// manual pages and the completion; the installed game, played as a user
// who can write nothing of the install, keeps that user's table in the
// user's data folder, reads the user's config.ini before the system's, and
// leaves the install as it was.
TEST(Install, AnInstalledCopyKeepsEachUsersTableInTheirDataFolder)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server";
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to play as another user";
    Install install;
    ASSERT_TRUE(install.ok) << install.log.toStdString();

    QStringList expected = { QStringLiteral("games/baccarat"), QStringLiteral("games/baccarat-sim"),
        QStringLiteral("share/applications/%1.desktop").arg(kAppId),
        QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId),
        QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kAppId),
        QStringLiteral("share/man/man6/baccarat.6.gz"), QStringLiteral("share/man/man6/baccarat-sim.6.gz"),
        QStringLiteral("share/bash-completion/completions/baccarat-sim") };
    for (const int size : { 16, 24, 32, 48, 64, 128, 256 })
        expected << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId);
    for (const QString& path : expected)
        EXPECT_TRUE(QFileInfo(install.prefix + QLatin1Char('/') + path).isFile()) << path.toStdString();
    const QStringList installed = inventory(install.base.path());

    // Nobody's home, with a config.ini of the user's and one of the
    // system's, each with a key of its own for the bankroll's seal.
    const QString home = install.base.filePath(QStringLiteral("home"));
    const QString systemConfig = install.base.filePath(QStringLiteral("xdg"));
    writeAs(home + QStringLiteral("/.config/baccarat/config.ini"), "[site]\nseal_key=the-users-key\n", kNobody);
    giveTo(home, kNobody);
    writeAs(systemConfig + QStringLiteral("/baccarat/config.ini"), "[site]\nseal_key=the-systems-key\n", 0);
    const QString data = home + QStringLiteral("/.local/share/baccarat");

    QProcess game;
    runAsNobody(game, home, systemConfig);
    game.start(install.bin("baccarat"), {});
    ASSERT_TRUE(game.waitForStarted(5000));
    const QString win = waitForWindow(kTitle);
    ASSERT_FALSE(win.isEmpty()) << game.readAllStandardError().toStdString();
    sleepMs(1200);
    // A first coup by keyboard: a new game, the cut, the burn, 게임시작,
    // then 재충전 and nothing staked.
    key(QStringLiteral("Return"));
    sleepMs(2000);
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitFor(
        [&] {
            key(QStringLiteral("Return"));
            return bettingIsOpen();
        },
        40000, 1000));
    key(QStringLiteral("r"));
    const QString historyPath = data + QStringLiteral("/history.csv");
    ASSERT_TRUE(waitFor([&] { return !analysis::HistoryFile(historyPath).read().records.empty(); }, 60000, 200));
    screenshot(QStringLiteral("installed-copy-coup"));
    game.terminate();
    ASSERT_TRUE(game.waitForFinished(10000));
    EXPECT_EQ(game.exitCode(), 0);
    const QString err = QString::fromUtf8(game.readAllStandardError());

    // The table is the user's, in the user's data folder, sealed with the
    // user's key.
    EXPECT_EQ(analysis::HistoryFile(historyPath).read().records.size(), 1u);
    for (const char* name : { "ddeffexg.ini", "fdeffexg.ini", "gLB.vx", "mLB.vx", "3tx.vx", "history.csv" }) {
        const QString path = data + QLatin1Char('/') + QLatin1String(name);
        EXPECT_TRUE(QFileInfo(path).isFile()) << name;
        EXPECT_EQ(ownerOf(path), kNobody) << name;
    }
    QFile settings(data + QStringLiteral("/ddeffexg.ini"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QString sealed = iniValue(settings.readAll(), "jxtxt");
    EXPECT_EQ(store::openSealed(sealed, "the-users-key"), QStringLiteral("10000000"));
    EXPECT_NE(store::openSealed(sealed, "the-systems-key"), QStringLiteral("10000000"));
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(data).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the user's data are the user's alone";
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/baccarat.lock"))) << "released at the end";

    // Said once at the start: where and why, and which config.ini.
    const QString said = QStringLiteral("baccarat.start: the table is kept in %1 (the user's data folder, as this copy "
                                        "is installed); settings from %2/.config/baccarat/config.ini")
                             .arg(data, home);
    EXPECT_EQ(err.count(said), 1) << err.toStdString();

    // Nothing written beside the executable, nor anywhere in the install.
    EXPECT_EQ(inventory(install.base.path()).filter(QRegularExpression(QStringLiteral("^/prefix"))),
        installed.filter(QRegularExpression(QStringLiteral("^/prefix"))));
}

// --table plays the table of the folder named, made when missing, even for
// an installed copy; a name that is not a folder is a mistake on the
// command line. The other options answer without a window.
TEST(Install, TheInstalledProgramsAnswerTheirOptions)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs an X server";
    Install install;
    ASSERT_TRUE(install.ok) << install.log.toStdString();
    QTemporaryDir work;
    const QString aFile = work.filePath(QStringLiteral("a-file"));
    writeAs(aFile, "not a folder", ::geteuid());

    struct Case {
        const char* program;
        QStringList args;
        int status;
        QString out; // contained in standard output
        QString err; // the one line of standard error ("" for none)
    };
    const Case cases[] = {
        { "baccarat", { "--help" }, 0, "--table <DIR>", "" },
        { "baccarat", { "-h" }, 0, "Examples:\n  baccarat\n", "" },
        { "baccarat", { "--version" }, 0, "baccarat 1.0\n", "" },
        { "baccarat", { "--table" }, 2, "", "baccarat: Missing value after '--table'." },
        { "baccarat", { "--bogus" }, 2, "", "baccarat: Unknown option 'bogus'." },
        { "baccarat", { "stray" }, 2, "",
            "baccarat: unexpected argument \"stray\"; baccarat --help lists the options" },
        { "baccarat", { "--table", aFile }, 2, "", "baccarat: --table: " + aFile + " is not a folder" },
        { "baccarat-sim", { "--version" }, 0, "baccarat-sim 1.0\n", "" },
        { "baccarat-sim", { "streak", "--help" }, 0, "example:\n  baccarat-sim streak", "" },
        { "baccarat-sim", { "streak", "--bogus" }, 2, "", "baccarat-sim: unknown option \"--bogus\" for \"streak\"" },
    };
    // As in a desktop session, so that Qt has nothing to say of its own.
    const QString runtime = work.filePath(QStringLiteral("runtime"));
    ASSERT_EQ(::mkdir(QFile::encodeName(runtime).constData(), 0700), 0);
    QProcessEnvironment session = QProcessEnvironment::systemEnvironment();
    session.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    for (const Case& c : cases) {
        SCOPED_TRACE((QLatin1String(c.program) + QLatin1Char(' ') + c.args.join(QLatin1Char(' '))).toStdString());
        QProcess p;
        p.setProcessEnvironment(session);
        p.start(install.bin(c.program), c.args);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), c.status);
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(c.out));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(err, c.err.isEmpty() ? QString() : c.err + QLatin1Char('\n'));
    }

    // A second table beside the first: the folder is made, the game plays
    // it and says so, and nothing of it lands in the user's data folder.
    const QString second = work.filePath(QStringLiteral("tables/second"));
    const QString home = work.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    QProcess game;
    QProcessEnvironment env = session;
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/baccarat-no-sound"));
    game.setProcessEnvironment(env);
    game.start(install.bin("baccarat"), { QStringLiteral("--table"), second });
    ASSERT_TRUE(game.waitForStarted(5000));
    ASSERT_FALSE(waitForWindow(kTitle).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(second + QStringLiteral("/baccarat.lock")));
    game.terminate();
    ASSERT_TRUE(game.waitForFinished(10000));
    EXPECT_EQ(game.exitCode(), 0);
    EXPECT_TRUE(QFileInfo(second).isDir());
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.local/share/baccarat")));
    EXPECT_TRUE(QString::fromUtf8(game.readAllStandardError())
                    .contains(QStringLiteral("the table is kept in %1 (named with --table)").arg(second)));

    // The manual page names every option that the tool's help lists.
    const QString page = manualText(install.prefix + QStringLiteral("/share/man/man6/baccarat-sim.6.gz"));
    for (const char* command : { "odds", "deal", "simulate", "strategy", "streak", "merge" }) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(page.contains(QStringLiteral(".SS ") + QLatin1String(command)));
        QProcess help;
        help.start(install.bin("baccarat-sim"), { QLatin1String(command), QStringLiteral("--help") });
        ASSERT_TRUE(help.waitForFinished(10000));
        const QRegularExpression option(QStringLiteral("^  (--[a-z-]+)"), QRegularExpression::MultilineOption);
        for (auto m = option.globalMatch(QString::fromUtf8(help.readAllStandardOutput())); m.hasNext();) {
            const QString name = m.next().captured(1);
            EXPECT_TRUE(page.contains(name)) << name.toStdString();
        }
    }
    const QString gamePage = manualText(install.prefix + QStringLiteral("/share/man/man6/baccarat.6.gz"));
    for (const char* option : { "--table", "--help", "--version", "EXIT STATUS", "FILES" })
        EXPECT_TRUE(gamePage.contains(QLatin1String(option))) << option;
}
