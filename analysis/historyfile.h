#pragma once
// The session history file: a header line, then one CSV line per settled
// coup, oldest first, CR LF after every line. It only grows: a new shoe or a
// new game leaves it alone.
#include "historyrecord.h"

#include <QString>
#include <vector>

namespace analysis {

class HistoryFile {
public:
    // Its name in the folder of the executable.
    static constexpr const char* kFileName = "history.csv";
    // The coups a save holds, saved with it and added to the history right
    // after: a crash between the two loses no coup (see appendMissing).
    static constexpr const char* kHeldName = "history.pending";
    // Reading keeps to the last 8 MiB of the file, about 90,000 coups (months
    // of play), so a huge or damaged file costs at most that much memory and
    // time; older coups are left out of what is read.
    static constexpr qint64 kReadLimit = qint64(8) << 20;
    // A record line is under 200 bytes; anything much longer is damage.
    static constexpr qint64 kMaxLine = 512;

    explicit HistoryFile(const QString& path)
        : m_path(path)
    {
    }

    // Appends one record with a single write in append mode, so a crash
    // leaves at most this line incomplete. The header goes first into a new
    // or empty file; a torn last line is closed first (and reads as damaged)
    // so the record is not glued to it. False, writing nothing, for a record
    // that is not valid; false when the file cannot be written.
    bool append(const HistoryRecord& record) const;

    // Appends those of `records` (oldest first) that the file does not
    // already end with: the coups a save held whose lines a crash kept from
    // being added, some of them perhaps already added. The number of records
    // appended, or -1 when the file cannot be read or written.
    int appendMissing(const std::vector<HistoryRecord>& records) const;

    // The record lines of `records`, as a file of lines without a header
    // (read back with read()).
    static QByteArray linesOf(const std::vector<HistoryRecord>& records);

    struct Contents {
        std::vector<HistoryRecord> records; // oldest first
        int damaged = 0; // lines skipped: not a valid record, or too long
        bool truncated = false; // older lines were left unread (kReadLimit)
        QString error; // why nothing could be read; empty for a missing file
    };
    // Reads the records, skipping damaged lines and an unfinished last line.
    Contents read() const;

private:
    QString m_path;
};

} // namespace analysis
