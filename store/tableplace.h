#pragma once
// Where a copy of the game keeps its table, and which config.ini it reads.
//
// A copy run from a folder of its own (the build folder, or any folder the
// executable was copied into) keeps its table beside itself and reads the
// config.ini there, as it always has; several copies are several tables.
// An installed copy (one that sits in the install's program folder with its
// desktop entry in the install's data folder) is shared by every user of
// the machine and its folder belongs to root: each user's table lives in
// that user's data folder, and config.ini comes from the configuration
// folders of the XDG base directories, the user's own before the system's.
// `--table DIR` names the folder outright.
#include "core/result.h"

#include <QString>
#include <QStringList>

namespace store {

struct TablePlace {
    enum class Reason {
        OwnFolder, // the copy's own folder
        UserData, // an installed copy: the user's data folder
        Given, // named with --table
    };
    QString folder;
    // The config.ini that is read (it may not exist: the built-in settings).
    QString configFile;
    // It is one of the configuration folders', outside the table's folder.
    bool configOutside = false;
    Reason reason = Reason::OwnFolder;

    // What the start says on stderr: the folder, why it is the one, and the
    // config.ini read.
    QString describe() const;
};

// What decides the place, gathered by the start.
struct PlaceFacts {
    QString exeFolder; // the executable's folder
    bool installed = false; // see isInstalledCopy()
    QString userDataFolder; // QStandardPaths::AppDataLocation's writable one
    // The configuration folders to look for config.ini in, the user's first
    // (QStandardPaths::AppConfigLocation).
    QStringList configFolders;
    QString given; // --table's folder; empty when not given
};

// Whether the executable's folder is an install's program folder: the
// desktop entry lies at `entryFromBin` (relative to that folder, e.g.
// "../share/applications/baccarat.desktop").
bool isInstalledCopy(const QString& exeFolder, const QString& entryFromBin);

// The place the facts give. --table's folder is made absolute and clean;
// its config.ini is the one beside the table, or for an installed copy
// without one there, the one the configuration folders hold. Only reads
// which config.ini files exist; creates nothing.
TablePlace choosePlace(const PlaceFacts& facts);

// Makes sure the table's folder is a folder, creating it and any missing
// parent (mode 0700, as the XDG base directories ask for a user's data)
// when it does not exist yet. Whether it can be written is for the folder
// lock to find out.
core::Result<void> prepareFolder(const QString& folder);

} // namespace store
