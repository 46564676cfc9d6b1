/*
 * Checks how the game settles where its table lives: isInstalledCopy tells the kind of copy,
 * choosePlace turns a PlaceFacts into a folder, a config.ini path and a reason, and prepareFolder
 * then makes that folder on disk. The tests call the three separately, so the kind of copy is
 * handed to choosePlace as a plain flag. Files and folders are made under a QTemporaryDir, which
 * removes them when the test ends. The cases of the big table share one such tree, so leftovers
 * have to be cleared between them.
 */
#include "store/tableplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using store::PlaceFacts;
using store::TablePlace;

namespace {
// Makes the parent folders first, because opening a file for writing does not create them. The
// ASSERT returns only from this helper: after a failure the calling test still runs on.
void placeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("[site]\n");
}
} // namespace

// An installed copy is told from a portable one by its desktop entry, found
// from the executable's folder; nothing else counts (a folder under the
// entry's name, an entry elsewhere).
TEST(TablePlace, AnInstalledCopyIsTheOneBesideItsDesktopEntry)
{
    QTemporaryDir prefix;
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    // Relative to the executable's folder: from <prefix>/bin it leads to
    // <prefix>/share/applications.
    const QString entry = QStringLiteral("../share/applications/kr.pellam.baccarat.desktop");
    QDir().mkpath(bin);
    EXPECT_FALSE(store::isInstalledCopy(bin, entry));
    QDir().mkpath(prefix.filePath(QStringLiteral("share/applications/kr.pellam.baccarat.desktop")));
    EXPECT_FALSE(store::isInstalledCopy(bin, entry)) << "a folder is no entry";
    // The folder has to go before a file can take its name; rmdir manages it because the folder is
    // empty.
    QDir(prefix.filePath(QStringLiteral("share/applications"))).rmdir(QStringLiteral("kr.pellam.baccarat.desktop"));
    placeFile(prefix.filePath(QStringLiteral("share/applications/kr.pellam.baccarat.desktop")));
    EXPECT_TRUE(store::isInstalledCopy(bin, entry));
    // The same executable copied into a folder of its own is portable.
    const QString elsewhere = prefix.filePath(QStringLiteral("games/baccarat"));
    QDir().mkpath(elsewhere);
    // From games/baccarat the same relative entry leads to games/share/applications, where nothing
    // was placed.
    EXPECT_FALSE(store::isInstalledCopy(elsewhere, entry));
    EXPECT_FALSE(store::isInstalledCopy(bin, QString()));
}

// Which folder and which config.ini, for every kind of copy, with real
// configuration files present or not.
TEST(TablePlace, FolderAndConfigurationForEveryKindOfCopy)
{
    QTemporaryDir root;
    const QString exe = root.filePath(QStringLiteral("portable"));
    const QString data = root.filePath(QStringLiteral("home/.local/share/baccarat"));
    const QString user = root.filePath(QStringLiteral("home/.config/baccarat"));
    const QString system = root.filePath(QStringLiteral("etc/xdg/baccarat"));
    const QString given = root.filePath(QStringLiteral("tables/second"));
    const auto ini = [](const QString& folder) { return folder + QStringLiteral("/config.ini"); };
    struct Case {
        const char* name;
        bool installed;
        QString given;
        QStringList present; // config.ini files that exist
        QString folder;
        // The path expected even when no such file exists; a choice without any config.ini still
        // names one.
        QString config;
        TablePlace::Reason reason;
    };
    // A given folder wins over both kinds of copy. An installed copy takes the first config.ini
    // that exists, looking in the given folder, then the user's, then the system's.
    const Case cases[] = {
        { "portable", false, {}, {}, exe, ini(exe), TablePlace::Reason::OwnFolder },
        // The XDG folders are not a portable copy's business.
        { "portable with XDG files", false, {}, { ini(user), ini(system) }, exe, ini(exe),
            TablePlace::Reason::OwnFolder },
        { "installed, no config.ini", true, {}, {}, data, ini(user), TablePlace::Reason::UserData },
        { "installed, the system's", true, {}, { ini(system) }, data, ini(system), TablePlace::Reason::UserData },
        { "installed, the user's first", true, {}, { ini(user), ini(system) }, data, ini(user),
            TablePlace::Reason::UserData },
        { "installed, config.ini in the data folder is not read", true, {}, { ini(data) }, data, ini(user),
            TablePlace::Reason::UserData },
        { "--table, portable", false, given, { ini(user) }, given, ini(given), TablePlace::Reason::Given },
        { "--table, installed, its own config.ini", true, given, { ini(given), ini(user) }, given, ini(given),
            TablePlace::Reason::Given },
        { "--table, installed, without one", true, given, { ini(system) }, given, ini(system),
            TablePlace::Reason::Given },
        { "--table, a path to clean", false, root.filePath(QStringLiteral("tables/./x/../second/")), {}, given,
            ini(given), TablePlace::Reason::Given },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file left by an earlier case would change the choice: the user's config.ini from the
        // second case would win in "installed, the system's". Removing a file that is not there
        // just returns false.
        for (const QString& f : { ini(exe), ini(data), ini(user), ini(system), ini(given) })
            QFile::remove(f);
        for (const QString& f : c.present)
            placeFile(f);
        // The order of configFolders is the order of preference, so the user's folder stands
        // before the system's.
        const TablePlace place = store::choosePlace({ .exeFolder = exe,
            .installed = c.installed,
            .userDataFolder = data,
            .configFolders = { user, system },
            .given = c.given });
        EXPECT_EQ(place.folder.toStdString(), c.folder.toStdString());
        EXPECT_EQ(place.configFile.toStdString(), c.config.toStdString());
        EXPECT_EQ(place.reason, c.reason);
        // The start's line names both.
        const QString line = place.describe();
        EXPECT_TRUE(line.contains(c.folder)) << line.toStdString();
        EXPECT_TRUE(line.contains(c.config)) << line.toStdString();
        // What counts is the chosen file, not just any: in "--table, portable" the user's
        // config.ini exists, but the given folder's is chosen and missing, so the line must
        // mention built-in settings.
        EXPECT_EQ(line.contains(QStringLiteral("built-in settings")), !c.present.contains(c.config))
            << line.toStdString();
    }
}

// A relative --table is taken from the folder the game was started in.
TEST(TablePlace, ARelativeTableFolderIsTakenFromTheCurrentFolder)
{
    QTemporaryDir dir;
    // The current folder belongs to the whole process, so it is put back before the result is
    // checked and before the temporary folder goes away.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const TablePlace place
        = store::choosePlace({ .exeFolder = QStringLiteral("/usr/bin"),
            .installed = false,
            .userDataFolder = {},
            .configFolders = {},
            .given = QStringLiteral("t") });
    QDir::setCurrent(before);
    EXPECT_EQ(place.folder.toStdString(), QDir(dir.path()).filePath(QStringLiteral("t")).toStdString());
}

// The folder is made when missing (the user's alone), taken as it is when it
// exists, and refused when something else stands in its way.
TEST(TablePlace, TheTablesFolderIsMadeOrRefused)
{
    QTemporaryDir root;
    const QString made = root.filePath(QStringLiteral("a/b/c"));
    // The second call runs only if the first failed, to fetch the error text.
    ASSERT_TRUE(store::prepareFolder(made)) << store::prepareFolder(made).error().toStdString();
    EXPECT_TRUE(QFileInfo(made).isDir());
    // Parents made on the way must be private too, not just the last folder.
    for (const QString& f : { root.filePath(QStringLiteral("a")), made }) {
        struct stat st { };
        ASSERT_EQ(::stat(QFile::encodeName(f).constData(), &st), 0);
        // The mask drops the file type bits. With a common umask of 022 a plain mkdir would give
        // 0755, so this mode does not come by itself.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << f.toStdString();
    }
    EXPECT_TRUE(store::prepareFolder(made)) << "an existing folder";

    placeFile(root.filePath(QStringLiteral("file")));
    // The link's target never exists, so a check that follows links would report the name as free.
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("nowhere")), root.filePath(QStringLiteral("dangling"))));
    struct Refused {
        QString path;
        const char* says;
    };
    const Refused refused[] = {
        { root.filePath(QStringLiteral("file")), "is not a folder" },
        { root.filePath(QStringLiteral("dangling")), "is not a folder" },
        { root.filePath(QStringLiteral("file/under")), "cannot make the folder" },
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.path.toStdString());
        const core::Result<void> result = store::prepareFolder(r.path);
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().contains(QLatin1String(r.says))) << result.error().toStdString();
        // Making the folder must not create the dangling link's target either.
        EXPECT_FALSE(QFileInfo(root.filePath(QStringLiteral("nowhere"))).exists());
    }
}
