#include "transaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <functional>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace store {

namespace {
    const char kJournal[] = "save.journal";
    const char kStagingPrefix[] = ".save-";
    const char kMagic[] = "baccarat-save 1";
    // A journal names at most a few dozen files.
    constexpr qint64 kJournalMax = 64 * 1024;
    bool g_syncToDisk = true;

    // Makes a file's bytes durable before anything depends on them: the
    // journal must never name a file whose bytes a power loss could still lose.
    bool syncFile(QFile& f)
    {
        if (!f.flush())
            return false;
#if defined(Q_OS_UNIX)
        return !g_syncToDisk || ::fdatasync(f.handle()) == 0;
#else
        return true;
#endif
    }

    // Renames and removals in a folder are durable once the folder is synced.
    void syncDir(const QString& dir)
    {
#if defined(Q_OS_UNIX)
        if (!g_syncToDisk)
            return;
        const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
#else
        Q_UNUSED(dir);
#endif
    }

    bool writeDurably(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const bool ok = f.write(bytes) == bytes.size() && syncFile(f);
        f.close();
        return ok && f.error() == QFile::NoError;
    }

    bool holds(const QString& path, const QByteArray& bytes)
    {
        const QFileInfo info(path);
        if (!info.isFile() || info.size() != bytes.size())
            return false;
        QFile f(path);
        return f.open(QIODevice::ReadOnly) && f.readAll() == bytes;
    }

    // std::rename replaces an existing file in one step on POSIX.
    bool moveInto(const QString& from, const QString& to)
    {
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    }

    // Staging folders of sets and staging files of single files.
    QStringList stagingEntries(const QString& dir)
    {
        return QDir(dir).entryList({ QString::fromLatin1(kStagingPrefix) + QLatin1Char('*') },
            QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    }

    void removeStagingFolders(const QString& dir)
    {
        for (const QString& f : stagingEntries(dir)) {
            const QString path = dir + QLatin1Char('/') + f;
            if (QFileInfo(path).isDir())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
    }

    QString stagingName()
    {
        return QString::fromLatin1(kStagingPrefix) + QString::number(QDateTime::currentMSecsSinceEpoch(), 36)
            + QLatin1Char('-') + QString::number(QRandomGenerator::global()->generate(), 36);
    }

    struct Journal {
        QString staging;
        std::vector<std::pair<QString, bool>> ops; // name, written (else removed)
    };

    QByteArray journalText(const Journal& j)
    {
        QByteArray out = QByteArray(kMagic) + '\n' + "staging " + j.staging.toUtf8() + '\n';
        for (const auto& [name, written] : j.ops)
            out += (written ? "W " : "D ") + name.toUtf8() + '\n';
        out += "end " + QByteArray::number(qsizetype(j.ops.size())) + '\n';
        return out;
    }

    // Only a journal this program wrote in full is acted on: the magic line,
    // plain names, and an end line that counts them.
    std::optional<Journal> parseJournal(const QByteArray& bytes)
    {
        const QList<QByteArray> lines = bytes.split('\n');
        if (lines.size() < 4 || lines[0] != kMagic || !lines[1].startsWith("staging "))
            return std::nullopt;
        Journal j;
        j.staging = QString::fromUtf8(lines[1].mid(8));
        if (!j.staging.startsWith(QLatin1String(kStagingPrefix)) || j.staging.contains(QLatin1Char('/')))
            return std::nullopt;
        for (qsizetype i = 2; i < lines.size(); ++i) {
            const QByteArray& l = lines[i];
            if (l.startsWith("end ")) {
                bool ok = false;
                const qsizetype count = l.mid(4).toLongLong(&ok);
                const bool last = i == lines.size() - 2 && lines.last().isEmpty();
                if (!ok || !last || count != qsizetype(j.ops.size()))
                    return std::nullopt;
                return j;
            }
            if (l.size() < 3 || (l[0] != 'W' && l[0] != 'D') || l[1] != ' ')
                return std::nullopt;
            const QString name = QString::fromUtf8(l.mid(2));
            if (!isPlainName(name))
                return std::nullopt;
            j.ops.emplace_back(name, l[0] == 'W');
        }
        return std::nullopt;
    }

    // Moves a committed set into place. A file already moved (a recovery
    // after a kill in the middle of this) is simply missing from staging.
    bool apply(const QString& dir, const Journal& j, QStringList* done, const std::function<bool()>& step = {})
    {
        bool ok = true;
        const QString staging = dir + QLatin1Char('/') + j.staging + QLatin1Char('/');
        for (const auto& [name, written] : j.ops) {
            if (step && !step())
                return false;
            const QString target = dir + QLatin1Char('/') + name;
            if (written) {
                if (QFileInfo::exists(staging + name) && !moveInto(staging + name, target))
                    ok = false;
            } else if (QFileInfo(target).isFile()) {
                ok = QFile::remove(target) && ok;
            }
            if (done)
                done->append(name);
        }
        syncDir(dir);
        return ok;
    }
} // namespace

bool isPlainName(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/'))
        && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char('\n'));
}

QString Transaction::journalName() { return QString::fromLatin1(kJournal); }

void Transaction::setSyncToDisk(bool sync) { g_syncToDisk = sync; }

Transaction::Transaction(QString dir)
    : m_dir(std::move(dir))
{
}

Transaction::Op& Transaction::op(const QString& name)
{
    for (Op& op : m_ops)
        if (op.name == name)
            return op;
    return m_ops.emplace_back(Op { name, std::nullopt, false });
}

void Transaction::write(const QString& name, const QByteArray& bytes, bool changed)
{
    Op& o = op(name);
    o.bytes = bytes;
    o.changed = changed;
}

void Transaction::remove(const QString& name)
{
    Op& o = op(name);
    o.bytes.reset();
    o.changed = false;
}

bool Transaction::stages(const QString& name) const
{
    return std::any_of(m_ops.begin(), m_ops.end(), [&name](const Op& o) { return o.name == name; });
}

bool Transaction::commit(QString* error)
{
    m_changed.clear();
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    int steps = 0;
    const std::function<bool()> step = [&] { return m_crashAfter < 0 || steps++ < m_crashAfter; };
    const QString crashed = QStringLiteral("stopped as if killed");
    Journal journal;
    std::vector<const QByteArray*> bytes;
    for (const auto& [name, content, changed] : m_ops) {
        if (!isPlainName(name))
            return fail(QStringLiteral("not a file name of the table: %1").arg(name));
        const QString target = m_dir + QLatin1Char('/') + name;
        const QFileInfo info(target);
        if (info.exists() && !info.isFile())
            return fail(QStringLiteral("%1 is not a plain file").arg(name));
        if (content ? !changed && holds(target, *content) : !info.exists())
            continue;
        journal.ops.emplace_back(name, content.has_value());
        bytes.push_back(content ? &*content : nullptr);
    }
    if (journal.ops.empty())
        return true;

    if (journal.ops.size() == 1) {
        // One file needs no journal: a rename replaces it in one step.
        const QString& name = journal.ops.front().first;
        const QString target = m_dir + QLatin1Char('/') + name;
        if (!step())
            return fail(crashed);
        if (!bytes.front()) {
            if (!QFile::remove(target))
                return fail(QStringLiteral("cannot remove %1").arg(name));
        } else {
            const QString temp = m_dir + QLatin1Char('/') + stagingName();
            if (!writeDurably(temp, *bytes.front())) {
                QFile::remove(temp);
                return fail(QStringLiteral("cannot write %1").arg(name));
            }
            if (!step())
                return fail(crashed);
            if (!moveInto(temp, target)) {
                QFile::remove(temp);
                return fail(QStringLiteral("cannot replace %1").arg(name));
            }
        }
        syncDir(m_dir);
        m_changed << name;
        return true;
    }

    // A fresh staging folder per commit: nothing of an earlier, abandoned
    // commit can slip into this one.
    journal.staging = stagingName();
    const QString staging = m_dir + QLatin1Char('/') + journal.staging;
    if (!QDir().mkdir(staging))
        return fail(QStringLiteral("cannot create %1").arg(staging));
    for (std::size_t i = 0; i < journal.ops.size(); ++i) {
        if (!step())
            return fail(crashed);
        if (bytes[i] && !writeDurably(staging + QLatin1Char('/') + journal.ops[i].first, *bytes[i])) {
            QDir(staging).removeRecursively();
            return fail(QStringLiteral("cannot write %1").arg(journal.ops[i].first));
        }
    }
    syncDir(staging);

    // The commit point: once the journal has its name, the set goes in.
    const QString journalPath = m_dir + QLatin1Char('/') + QLatin1String(kJournal);
    const QString pending = journalPath + QStringLiteral(".new");
    if (!step())
        return fail(crashed);
    const bool journalWritten = writeDurably(pending, journalText(journal));
    if (journalWritten && !step())
        return fail(crashed);
    if (!journalWritten || !moveInto(pending, journalPath)) {
        QFile::remove(pending);
        QDir(staging).removeRecursively();
        return fail(QStringLiteral("cannot write the save journal"));
    }
    syncDir(m_dir);

    const bool applied = apply(m_dir, journal, &m_changed, step);
    if (!applied) {
        // The journal stays: the next start finishes the set.
        return fail(QStringLiteral("a saved file could not be moved into place"));
    }
    if (!step())
        return fail(crashed);
    QFile::remove(journalPath);
    QDir(staging).removeRecursively();
    syncDir(m_dir);
    return true;
}

Recovery recoverTransaction(const QString& dir)
{
    Recovery r;
    const QString journalPath = dir + QLatin1Char('/') + QLatin1String(kJournal);
    QFile::remove(journalPath + QStringLiteral(".new"));
    QFile f(journalPath);
    if (QFileInfo(journalPath).isFile() && f.open(QIODevice::ReadOnly)) {
        const QByteArray text = f.read(kJournalMax);
        f.close();
        if (const auto journal = parseJournal(text)) {
            apply(dir, *journal, &r.names);
            r.outcome = Recovery::Finished;
        } else {
            r.outcome = Recovery::Discarded;
        }
        QFile::remove(journalPath);
    }
    const bool leftovers = !stagingEntries(dir).isEmpty();
    if (leftovers && r.outcome == Recovery::Nothing)
        r.outcome = Recovery::Discarded;
    removeStagingFolders(dir);
    syncDir(dir);
    return r;
}

} // namespace store
