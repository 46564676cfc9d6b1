#pragma once
// A set of files in one folder replaced all together. A save of the table
// writes some thirty files; each on its own is replaced atomically, but a
// kill between two of them would leave, say, the new bankroll beside the old
// records. A transaction first writes every new file into a staging folder,
// then writes a journal naming them (the commit point), then moves them into
// place and removes the journal. Whatever moment the program dies at, the
// next start (recoverTransaction) either finishes a set whose journal was
// written or discards one whose journal was not: the folder holds the whole
// old set or the whole new one.
#include "core/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace store {

class Transaction {
public:
    explicit Transaction(QString dir);

    // Stages a file's new bytes; a later call for the same name replaces it.
    // `changed`: the caller knows the file holds other bytes, so the commit
    // need not read it to compare (a picture of a few megabytes).
    void write(const QString& name, const QByteArray& bytes, bool changed = false);
    // Stages the removal of a file (a missing file is no error).
    void remove(const QString& name);
    bool isEmpty() const { return m_ops.empty(); }
    bool stages(const QString& name) const;

    // Puts the staged set in place, all or nothing. Files that already hold
    // their new bytes, and removals of missing files, are left out. On
    // failure nothing in the folder has changed, and the result says why.
    core::Result<void> commit();
    // The names the last commit wrote or removed.
    const QStringList& changed() const { return m_changed; }

    static QString journalName();
    // Whether commits wait for the disk (fsync) before going on; on by
    // default. Without it a kill still leaves the old or the new set, but a
    // power loss may not. Tests that commit thousands of sets turn it off.
    static void setSyncToDisk(bool sync);

    // Tests: the commit stops dead after this many steps on disk (each file
    // staged, the journal written, the journal named, each file moved into
    // place, the clean-up), as a kill at that moment would leave the folder.
    void setCrashAfter(int steps) { m_crashAfter = steps; }
    // Tests: called before each of those steps with its number, as another
    // program acting on the folder at that moment would.
    void setBeforeStep(std::function<void(int step)> act) { m_beforeStep = std::move(act); }

private:
    QString m_dir;
    int m_crashAfter = -1;
    std::function<void(int)> m_beforeStep;
    struct Op {
        QString name;
        std::optional<QByteArray> bytes; // none: remove
        bool changed = false;
    };
    std::vector<Op> m_ops;
    // The operation staged for a name, a new one (a removal) if none is.
    Op& op(const QString& name);
    QStringList m_changed;
};

struct Recovery {
    // Finished: a set whose journal was written is now all in place.
    // Discarded: files staged for a set whose journal was never written are
    // thrown away; the folder holds the set saved before it.
    // Refused: a journal was found but not acted on (not a plain file of the
    // folder's own, or naming something other than the caller's own files,
    // a real staging folder and plain files in it); it is moved aside and
    // the folder keeps the old set.
    enum Outcome { Nothing, Finished, Discarded, Refused } outcome = Nothing;
    QStringList names; // the files a finished set put in place or removed
    // One line for each thing moved aside (a refused journal, a folder or a
    // link where the journal goes), saying what and where to.
    QStringList problems;
};

// Finishes or discards what an interrupted commit left in `dir`, and moves
// aside whatever would stop every later commit. Runs before anything in the
// folder is read. A journal is acted on only when it is a plain file that
// this program wrote in full, its staging folder a real folder inside `dir`
// and every name it lists one of the caller's own (`ownFile`); no link is
// ever followed, and no file with a second name elsewhere is taken in.
Recovery recoverTransaction(const QString& dir, const std::function<bool(const QString&)>& ownFile);

// A plain file name of the table's folder: no folder part, not hidden.
bool isPlainName(const QString& name);

// A name beside `name` in `dir` that is free: name.suffix, or with the time
// added when that is taken.
QString freeName(const QString& dir, const QString& name, const QString& suffix);

// Renames whatever stands under `name` in `dir` (a link or a folder as it is,
// never what a link points at) to the free name beside it; that name, or
// nothing when it could not be moved.
std::optional<QString> moveAside(const QString& dir, const QString& name, const QString& suffix);

} // namespace store
