#pragma once
// The session history as the table keeps it: every settled coup across
// shoes, games and runs, numbered by shoe and coup, and written to
// history.csv only once the save that holds the coup is on disk. Until then
// (and while the file cannot be written) the coups are held: each save of
// the table also saves them as history.pending, with the newest coup already
// in the file, so that neither a crash nor an unreadable history.csv loses a
// coup or gives one a number it did not have when it was played.
#include "historyfile.h"
#include "historyrecord.h"
#include "sessionsummary.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace analysis {

class SessionHistory {
public:
    // The coups held for the history while it cannot be written, at most.
    static constexpr std::size_t kMaxHeld = 10000;

    explicit SessionHistory(QString dir);

    // What happened to a file on the way, for stderr; `moved` names what
    // was moved aside (the player is told about those).
    struct Report {
        QStringList lines;
        QStringList moved;
    };

    // At start, before the table is read: moves aside whatever stands under
    // the history's names that is not a plain file (a link is never written
    // through), then adds to the history the coups the last save held that
    // it does not end with yet.
    Report recover();
    // Reads history.csv; only the first call reads.
    Report load();

    // What the session chart shows of every coup read or settled this run:
    // a few bytes a coup, not the coups themselves (they are in the file).
    const SessionSummary& summary() const { return m_summary; }
    // The newest coup read or settled, if any.
    const std::optional<HistoryRecord>& newest() const { return m_newest; }
    // The next coup settled opens a new shoe.
    bool newShoe() const { return m_newShoe; }
    void setNewShoe(bool newShoe) { m_newShoe = newShoe; }

    // Numbers a settled coup: the coup after the newest one, or coup 1 of
    // the next shoe when a new shoe was started.
    void number(HistoryRecord& record);
    // A settled, numbered coup: held until the save that holds it commits.
    void add(const HistoryRecord& record);
    bool holdsCoups() const { return !m_held.empty(); }
    std::size_t heldCount() const { return m_held.size(); }

    // What the next save stores as history.pending: the newest coup the
    // history already has, then the held ones. Empty before the first coup.
    QByteArray heldBytes() const;
    // Once the save that holds the held coups has committed: appends them.
    // Those that cannot be written stay held for the next save.
    Report write();

private:
    QString path(const char* name) const;
    Report moveAsideUnlessFile(const char* name);

    QString m_dir;
    SessionSummary m_summary;
    std::optional<HistoryRecord> m_newest;
    // The newest coup known to be in history.csv.
    std::optional<HistoryRecord> m_anchor;
    // The newest coups, not yet in history.csv.
    std::vector<HistoryRecord> m_held;
    // Held coups from the last run's save, of which the file may already end
    // with some: written through appendMissing.
    bool m_heldMayOverlap = false;
    bool m_loaded = false;
    bool m_newShoe = false;
};

} // namespace analysis
