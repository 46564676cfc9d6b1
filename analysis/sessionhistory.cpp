/*
 * Keeps settled coups in memory until their save is on disk, then appends them to the history
 * through HistoryFile. recover() runs first and takes up what the last save held; load() builds
 * the summary and the newest coup from the file plus the held coups. Each settled coup then goes
 * through number() and add(), heldBytes() supplies what the save stores, and write() follows the
 * commit. m_heldMayOverlap decides whether held coups are matched against the end of the file or
 * simply appended.
 */
#include "sessionhistory.h"

#include "store/regularfile.h"
#include "store/transaction.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace analysis {

namespace {
    // The name itself is a plain file of its own (not a link, a second name
    // of a file elsewhere, a folder, a FIFO …), or nothing is there.
    bool plainOrMissing(const QString& path)
    {
        struct stat st;
        // lstat looks at the name itself, so a link whose target is gone still counts as something
        // there. An error other than ENOENT is treated as not plain.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return errno == ENOENT;
        return store::isOwnFile(path);
    }
} // namespace

SessionHistory::SessionHistory(QString dir)
    : m_dir(std::move(dir))
{
}

QString SessionHistory::path(const char* name) const { return m_dir + QLatin1Char('/') + QLatin1String(name); }

SessionHistory::Report SessionHistory::moveAsideUnlessFile(const char* name)
{
    Report r;
    if (plainOrMissing(path(name)))
        return r;
    const QString plain = QString::fromLatin1(name);
    if (const auto aside = store::moveAside(m_dir, plain, QStringLiteral("not-a-file"))) {
        r.lines << QStringLiteral("%1 is not a plain file of its own (a link, a second name of another file, a "
                                  "folder or a device); the history is never read or written through it: moved "
                                  "aside as %2")
                       .arg(plain, *aside);
        r.moved << plain;
    } else {
        r.lines << QStringLiteral("%1 is not a plain file and cannot be moved aside; the history is not written")
                       .arg(plain);
    }
    return r;
}

SessionHistory::Report SessionHistory::recover()
{
    // Clearing m_loaded makes the next load() read the file after the coups below were added to
    // it. m_newShoe is left as it is.
    m_loaded = false;
    m_summary = {};
    m_newest.reset();
    m_anchor.reset();
    m_held.clear();
    m_heldMayOverlap = false;
    Report r = moveAsideUnlessFile(HistoryFile::kFileName);
    const Report held = moveAsideUnlessFile(HistoryFile::kHeldName);
    r.lines += held.lines;
    r.moved += held.moved;
    if (!store::isOwnFile(path(HistoryFile::kHeldName)))
        return r;
    const HistoryFile::Contents c = HistoryFile(path(HistoryFile::kHeldName)).read();
    if (!c.error.isEmpty()) {
        r.lines << QStringLiteral("%1: %2; the coups it holds are not in %3")
                       .arg(QLatin1String(HistoryFile::kHeldName), c.error, QLatin1String(HistoryFile::kFileName));
        return r;
    }
    // The pending file may begin with a coup the history already has. If the history ends in coups
    // 7, 8 and the pending file holds 8, 9, 10, the matching run is one long and only 9 and 10 are
    // appended.
    const int added = HistoryFile(path(HistoryFile::kFileName)).appendMissing(c.records);
    if (added < 0) {
        // Held again by the next save, and their numbers go on from them.
        r.lines << QStringLiteral("%1: could not add the %2 coups of the last save; they are kept for the next save")
                       .arg(QLatin1String(HistoryFile::kFileName))
                       .arg(c.records.size());
        m_held = c.records;
        // Some of these may be in the file already, the leading one or those appended before the
        // failure, so write() has to match them first.
        m_heldMayOverlap = true;
    } else if (added > 0) {
        r.lines << QStringLiteral("%1: added %2 coups that the last save held")
                       .arg(QLatin1String(HistoryFile::kFileName))
                       .arg(added);
    }
    return r;
}

// number() and add() call this too and drop the report, so a caller that wants the messages has to
// call it before them.
SessionHistory::Report SessionHistory::load()
{
    Report r;
    if (m_loaded)
        return r;
    m_loaded = true;
    HistoryFile::Contents c = HistoryFile(path(HistoryFile::kFileName)).read();
    std::vector<HistoryRecord>& records = c.records;
    const QLatin1String name(HistoryFile::kFileName);
    // Taken before the held coups are joined on, since the anchor must be a record that was really
    // read from the file.
    if (!records.empty())
        m_anchor = records.back();
    std::size_t have = 0;
    if (m_heldMayOverlap && c.error.isEmpty()) {
        // Those the file already ends with are not counted twice.
        have = std::min(m_held.size(), records.size());
        for (; have > 0; --have)
            if (std::equal(m_held.begin(), m_held.begin() + std::ptrdiff_t(have), records.end() - std::ptrdiff_t(have)))
                break;
    }
    // After a read error the held coups may be all there is, and m_newest then comes from them.
    // m_held itself is unchanged and still waits for write().
    records.insert(records.end(), m_held.begin() + std::ptrdiff_t(have), m_held.end());
    m_summary = SessionSummary::of(records);
    if (!records.empty())
        m_newest = records.back();
    if (!c.error.isEmpty())
        r.lines << QStringLiteral("%1: %2").arg(name, c.error);
    if (c.damaged > 0)
        r.lines << QStringLiteral("%1: %2 damaged lines skipped").arg(name).arg(c.damaged);
    if (c.truncated)
        r.lines << QStringLiteral("%1: only the newest coups are read (the file is very large)").arg(name);
    return r;
}

void SessionHistory::number(HistoryRecord& record)
{
    load();
    const HistoryRecord* last = m_newest ? &*m_newest : nullptr;
    // Each new shoe is numbered one above the newest shoe played.
    if (m_newShoe || !last) {
        record.shoe = last ? last->shoe + 1 : 1;
        record.coup = 1;
    } else {
        record.shoe = last->shoe;
        // Stops at 104 because isValid() refuses a higher coup number, and append() would then
        // never write the record.
        record.coup = std::min(last->coup + 1, 104);
    }
    // The flag is used up here, so call this once per coup and follow it with add(): a second call
    // would number the coup within the old shoe.
    m_newShoe = false;
}

void SessionHistory::add(const HistoryRecord& record)
{
    // Must come before the changes below: load() counts whatever is in m_held, so a record pushed
    // earlier would enter the summary twice.
    load();
    m_summary.add(record);
    m_newest = record;
    m_held.push_back(record);
}

QByteArray SessionHistory::heldBytes() const
{
    // The newest coup before the held ones: what the numbers go on from
    // when the history itself cannot be read at the next start.
    std::vector<HistoryRecord> lines;
    // With a possible overlap the anchor may itself be among the held coups. For a file ending in
    // 7, 8 and held coups 8, 9, storing 8, 8, 9 would match a run of one and append 8 again.
    if (m_anchor && !m_heldMayOverlap)
        lines.push_back(*m_anchor);
    lines.insert(lines.end(), m_held.begin(), m_held.end());
    return HistoryFile::linesOf(lines);
}

SessionHistory::Report SessionHistory::write()
{
    Report r;
    if (m_held.empty())
        return r;
    const HistoryFile file(path(HistoryFile::kFileName));
    if (m_heldMayOverlap) {
        // On failure both the coups and the flag stay, so the next try finds again how many of
        // them the file already ends with.
        if (file.appendMissing(m_held) >= 0) {
            m_anchor = m_held.back();
            m_held.clear();
            m_heldMayOverlap = false;
        }
    } else {
        std::size_t added = 0;
        // The anchor moves with each append. If the second of three fails, the anchor is the first
        // and the other two stay held, in order.
        while (added < m_held.size() && file.append(m_held[added]))
            m_anchor = m_held[added++];
        m_held.erase(m_held.begin(), m_held.begin() + std::ptrdiff_t(added));
    }
    if (m_held.empty())
        return r;
    const QLatin1String name(HistoryFile::kFileName);
    r.lines
        << QStringLiteral("could not add %1 coups to %2; they are kept for the next save").arg(m_held.size()).arg(name);
    // Dropping from the front keeps the newest coups, from which the numbering goes on.
    if (m_held.size() > kMaxHeld) {
        const std::size_t drop = m_held.size() - kMaxHeld;
        r.lines << QStringLiteral("%1: the %2 oldest coups kept for it are left out").arg(name).arg(drop);
        m_held.erase(m_held.begin(), m_held.begin() + std::ptrdiff_t(drop));
    }
    return r;
}

} // namespace analysis
