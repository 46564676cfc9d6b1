#pragma once
// The table's files: the state written to them and read back, all or
// nothing, and what happens to a file that cannot be used. The only place
// that knows the files' names and keys (tableschema.cpp). It saves the
// pictures the canvas draws; it says what went wrong through the table,
// which tells the player.
#include "canvas.h"
#include "state.h"
#include "store/inifile.h"
#include "store/transaction.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace table {

// The files a save writes or removes: the two INI files, the cursor
// snapshot, the derived roads' swap state, the preferences, the thirteen
// list files and the three record copies, the twelve table pictures, the
// five grid pictures and the coups held for the history. Whatever else lies
// in the folder is never written, moved or removed by a save or by the
// recovery of an interrupted one.
const QStringList& tableFiles();
bool isTableFile(const QString& name);

class TableStore {
public:
    struct Hooks {
        // A problem with a file: the line for stderr, and what the player is
        // told (empty: nothing).
        std::function<void(const QString& log, const QString& tell)> report;
        // What history.pending holds beside a save of the whole table.
        std::function<QByteArray()> heldCoups;
        // A save of the whole table went to disk.
        std::function<void()> tableCommitted;
    };
    TableStore(Canvas& canvas, Hooks hooks);
    ~TableStore();

    void setFolder(const QString& dir) { m_dir = dir; }
    // Moves aside whatever stands under a name of the table's files and is
    // not the folder's own plain file (a link, a folder, a FIFO, a second
    // name of a file elsewhere), each said once; run when the folder opens,
    // so no later read or save meets it.
    void clearObstacles();
    QString folder() const { return m_dir; }
    QString filePath(const QString& name) const;
    // Saved files that exist but could not be read: never written over.
    const QSet<QString>& protectedFiles() const { return m_protected; }
    // The key of the sealed bankroll.
    void setSealKey(const QByteArray& key) { m_sealKey = key; }

    // The saves between begin and end reach the disk together, when the
    // outermost end commits them.
    void begin();
    void end();

    // The whole table: the settings, the table file, the records and roads,
    // the shoe and the pictures.
    void save(const State& state);
    // Reads the table back into `state`; what cannot be read keeps what the
    // state holds (a reset before it makes that the new table's).
    void restore(State& state);
    // The scoreboard's cursors, before each result is recorded.
    void saveCursors(const Scoreboard& board);
    void restoreCursors(Scoreboard& board);
    void savePictures();
    // The files a reset for a new game or shoe writes empty or removes.
    void stageReset();
    // True when the file names a pace of the deal (a valid one or not).
    bool readPreferences(Preferences& preferences);
    // The folder holds a saved table to continue (its bankroll or its table
    // file), whether or not it can be read.
    bool holdsSavedTable() const;
    void savePreferences(const Preferences& preferences);

    // What the player is told about something moved aside that was not one
    // of the table's own files.
    static QString movedAsideText(const QString& name);

private:
    struct IntField {
        QString key;
        int* value;
        std::function<bool(int)> valid;
        int design = 0;
    };
    struct ListFile {
        QString name;
        std::function<QByteArray()> get;
        std::function<void(const QByteArray&)> set;
    };
    static QList<IntField> cursorFields(Scoreboard& board);
    static QList<IntField> tableInts(State& state);
    static QList<ListFile> listFiles(State& state);
    void readFields(
        const store::IniFile& ini, const QString& file, const QString& section, const QList<IntField>& fields);

    void commit();
    void stage(const QString& name, const QByteArray& bytes, bool changed = false);
    void stageRemoval(const QString& name);
    void writePicture(Canvas::Slot slot, const QString& name);
    std::optional<QByteArray> readSaved(const QString& name, qint64 maxBytes);
    void moveAside(const QString& name, const QString& why);
    void moveAsideNotOwn(const QString& name, const QString& what);
    void keepCopy(const QString& name, const QByteArray& bytes, const QString& suffix, const QString& why);
    void report(const QString& log, const QString& tell = {}) const { m_hooks.report(log, tell); }

    Canvas& m_canvas;
    Hooks m_hooks;
    QString m_dir;
    QByteArray m_sealKey;
    // The sealed bankroll of the last save or restore: what a restore that
    // finds no settings file opens again.
    QString m_sealed;
    std::unique_ptr<store::Transaction> m_txn;
    int m_depth = 0;
    // The save under way holds the whole table.
    bool m_tableStaged = false;
    // What each picture file was last written from, and what the save under
    // way stages.
    QHash<QString, quint64> m_written, m_staging;
    QSet<QString> m_protected;
};

} // namespace table
