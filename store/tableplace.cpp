/*
 * Decides which folder holds the table and which config.ini goes with it, then creates that folder
 * if needed. choosePlace() works from the facts handed to it and looks at the disk only for
 * config.ini files; prepareFolder() is the one step that changes anything. describe() puts the
 * choice into words.
 */
#include "tableplace.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace store {

namespace {
    const QString kConfigName = QStringLiteral("config.ini");

    QString inFolder(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; }

    // The first config.ini the configuration folders hold; the user's own (to
    // be made) when none does.
    QString configFromFolders(const QStringList& folders)
    {
        // The order of the folders is the precedence: the first hit wins.
        for (const QString& f : folders)
            if (QFileInfo::exists(inFolder(f, kConfigName)))
                return inFolder(f, kConfigName);
        return folders.isEmpty() ? QString() : inFolder(folders.first(), kConfigName);
    }
} // namespace

QString TablePlace::describe() const
{
    QString why;
    switch (reason) {
    case Reason::OwnFolder:
        why = QStringLiteral("this copy's own folder");
        break;
    case Reason::UserData:
        why = QStringLiteral("the user's data folder, as this copy is installed");
        break;
    case Reason::Given:
        why = QStringLiteral("named with --table");
        break;
    }
    const QString config = configFile.isEmpty() || !QFileInfo::exists(configFile)
        ? QStringLiteral("no config.ini (%1): the built-in settings").arg(configFile)
        : QStringLiteral("settings from %1").arg(configFile);
    return QStringLiteral("the table is kept in %1 (%2); %3").arg(folder, why, config);
}

bool isInstalledCopy(const QString& exeFolder, const QString& entryFromBin)
{
    return !entryFromBin.isEmpty() && QFileInfo(inFolder(exeFolder, entryFromBin)).isFile();
}

// A given folder wins over an installed copy's data folder, and the copy's own folder is what
// remains.
TablePlace choosePlace(const PlaceFacts& facts)
{
    TablePlace place;
    if (!facts.given.isEmpty()) {
        place.reason = TablePlace::Reason::Given;
        // A relative name counts from the current directory: "../t/" given in /home/u becomes
        // /home/t.
        place.folder = QDir::cleanPath(QDir::current().absoluteFilePath(facts.given));
        place.configFile = inFolder(place.folder, kConfigName);
        // A copy that is not installed keeps the path beside the table even when no file is there.
        if (facts.installed && !QFileInfo::exists(place.configFile)) {
            place.configFile = configFromFolders(facts.configFolders);
            place.configOutside = true;
        }
    } else if (facts.installed) {
        place.reason = TablePlace::Reason::UserData;
        place.folder = QDir::cleanPath(facts.userDataFolder);
        place.configFile = configFromFolders(facts.configFolders);
        place.configOutside = true;
    } else {
        place.reason = TablePlace::Reason::OwnFolder;
        place.folder = facts.exeFolder;
        place.configFile = inFolder(place.folder, kConfigName);
    }
    return place;
}

core::Result<void> prepareFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return {};
    // exists() follows links and is false for one whose target is gone, so isSymLink() is asked as
    // well.
    if (info.exists() || info.isSymLink())
        return core::failure(QStringLiteral("%1 is not a folder").arg(folder));
    // Each missing folder from the top down, as the user's alone.
    const QStringList parts = QDir::cleanPath(QDir::current().absoluteFilePath(folder)).split(QLatin1Char('/'));
    // Grows by one part a round: /a/b/c tries /a, then /a/b, then /a/b/c. The empty part before
    // the leading slash is skipped.
    QString path;
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        path += QLatin1Char('/') + part;
        // EEXIST is the normal answer for the upper folders, and also covers another process
        // making the same one meanwhile. The mode applies only to folders made here.
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
            return core::failure(QStringLiteral("cannot make the folder %1 (%2)")
                                     .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    // EEXIST is also what a plain file under the name gives, so the result is checked again, with
    // a new QFileInfo because the first may have cached its answer.
    if (!QFileInfo(folder).isDir())
        return core::failure(QStringLiteral("%1 is not a folder").arg(folder));
    return {};
}

} // namespace store
