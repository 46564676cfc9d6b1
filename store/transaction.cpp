#include "transaction.h"

#include "regularfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

namespace {
    const char kJournal[] = "save.journal";
    const char kStagingPrefix[] = ".save-";
    const char kMagic[] = "baccarat-save 1";
    // A journal names at most a few dozen files.
    constexpr qint64 kJournalMax = 64 * 1024;
    bool g_syncToDisk = true;

    QByteArray native(const QString& path) { return QFile::encodeName(path); }

    // Renames and removals in a folder are durable once the folder is synced.
    void syncDir(const QString& dir)
    {
        if (!g_syncToDisk)
            return;
        const int fd = ::open(native(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }

    // Writes a new file and makes its bytes durable before anything depends
    // on them: the journal must never name a file whose bytes a power loss
    // could still lose. The name must not exist yet (O_EXCL), so nothing
    // planted under it, a link least of all, is ever written through.
    bool writeDurably(const QString& path, const QByteArray& bytes)
    {
        const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0)
            return false;
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        const bool ok = done == bytes.size() && (!g_syncToDisk || ::fdatasync(fd) == 0);
        return ::close(fd) == 0 && ok;
    }

    enum class Kind { Missing, File, Folder, Other };
    // What the name itself is, never what a link points at.
    Kind kindOf(const QString& path)
    {
        struct stat st;
        if (::lstat(native(path).constData(), &st) != 0)
            return errno == ENOENT ? Kind::Missing : Kind::Other;
        if (S_ISREG(st.st_mode))
            return Kind::File;
        return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::Other;
    }

    // Whether the name is the folder's own file and holds these bytes. A
    // link or a second name of another file never does: it is replaced.
    bool holds(const QString& path, const QByteArray& bytes)
    {
        RegularFile f(path, RegularFile::Mode::ReadOwn);
        if (!f.isOpen() || f.size() != bytes.size())
            return false;
        return f.readAt(0, bytes.size() + 1) == bytes;
    }

    // std::rename replaces an existing file (or a link, never its target)
    // in one step on POSIX.
    bool moveInto(const QString& from, const QString& to)
    {
        return std::rename(native(from).constData(), native(to).constData()) == 0;
    }

    // Staging folders of sets and staging files of single files; links of
    // that name are not ours and are left alone.
    QStringList stagingEntries(const QString& dir)
    {
        return QDir(dir).entryList({ QString::fromLatin1(kStagingPrefix) + QLatin1Char('*') },
            QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    }

    void removeStagingFolders(const QString& dir)
    {
        for (const QString& f : stagingEntries(dir)) {
            const QString path = dir + QLatin1Char('/') + f;
            switch (kindOf(path)) {
            case Kind::Folder:
                // Removes links inside without following them.
                QDir(path).removeRecursively();
                break;
            case Kind::File:
                QFile::remove(path);
                break;
            default:
                break;
            }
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

    // Why a complete journal may not be acted on, or nothing when it may:
    // it names only the caller's files, its staging folder is a real folder
    // of `dir`, and what it would move in are plain files of that folder.
    std::optional<QString> refusal(
        const QString& dir, const Journal& j, const std::function<bool(const QString&)>& ownFile)
    {
        const QString staging = dir + QLatin1Char('/') + j.staging;
        if (kindOf(staging) != Kind::Folder)
            return QStringLiteral("its staging folder %1 is not a folder of the table").arg(j.staging);
        for (const auto& [name, written] : j.ops) {
            if (!ownFile(name))
                return QStringLiteral("it names %1, which is not one of the table's files").arg(name);
            const Kind staged = kindOf(staging + QLatin1Char('/') + name);
            if (written && staged != Kind::File && staged != Kind::Missing)
                return QStringLiteral("%1 in its staging folder is not a plain file").arg(name);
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
                if (kindOf(staging + name) == Kind::File && !moveInto(staging + name, target))
                    ok = false;
            } else if (kindOf(target) != Kind::Missing && kindOf(target) != Kind::Folder) {
                // A link is removed, never what it points at.
                ok = QFile::remove(target) && ok;
            }
            if (done)
                done->append(name);
        }
        syncDir(dir);
        return ok;
    }

    // Moves whatever stands under `name` aside, link or folder as it is.
    // The line that says so, or why it could not be moved.
    QString moveAsideSaying(const QString& dir, const QString& name, const QString& suffix, const QString& why)
    {
        if (const auto aside = moveAside(dir, name, suffix))
            return QStringLiteral("%1 %2; moved aside as %3").arg(name, why, *aside);
        return QStringLiteral("%1 %2 and could not be moved aside").arg(name, why);
    }
} // namespace

QString freeName(const QString& dir, const QString& name, const QString& suffix)
{
    QString candidate = name + QLatin1Char('.') + suffix;
    if (kindOf(dir + QLatin1Char('/') + candidate) != Kind::Missing)
        candidate += QLatin1Char('-') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmsszzz"));
    return candidate;
}

std::optional<QString> moveAside(const QString& dir, const QString& name, const QString& suffix)
{
    const QString aside = freeName(dir, name, suffix);
    if (!moveInto(dir + QLatin1Char('/') + name, dir + QLatin1Char('/') + aside))
        return std::nullopt;
    return aside;
}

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

core::Result<void> Transaction::commit()
{
    m_changed.clear();
    auto fail = [](const QString& why) { return core::failure(why); };
    int steps = 0;
    const std::function<bool()> step = [&] { return m_crashAfter < 0 || steps++ < m_crashAfter; };
    const QString crashed = QStringLiteral("stopped as if killed");
    Journal journal;
    std::vector<const QByteArray*> bytes;
    for (const auto& [name, content, changed] : m_ops) {
        if (!isPlainName(name))
            return fail(QStringLiteral("not a file name of the table: %1").arg(name));
        const QString target = m_dir + QLatin1Char('/') + name;
        // A folder cannot be replaced by a file; a link or anything else
        // under the name is replaced (the name, never what a link points at).
        const Kind kind = kindOf(target);
        if (kind == Kind::Folder)
            return fail(QStringLiteral("%1 is not a plain file").arg(name));
        if (content ? !changed && holds(target, *content) : kind == Kind::Missing)
            continue;
        journal.ops.emplace_back(name, content.has_value());
        bytes.push_back(content ? &*content : nullptr);
    }
    if (journal.ops.empty())
        return {};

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
        return {};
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
    // A plain file left there by an earlier failure, or a link, goes (never
    // what a link points at); a folder stays and fails the write below.
    ::unlink(native(pending).constData());
    const bool journalWritten = writeDurably(pending, journalText(journal));
    if (journalWritten && !step())
        return fail(crashed);
    if (!journalWritten || !moveInto(pending, journalPath)) {
        if (journalWritten)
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
    return {};
}

Recovery recoverTransaction(const QString& dir, const std::function<bool(const QString&)>& ownFile)
{
    Recovery r;
    const QString journalName = QString::fromLatin1(kJournal);
    const QString journalPath = dir + QLatin1Char('/') + journalName;
    const QString pendingName = journalName + QStringLiteral(".new");
    // A journal still being written when the program stopped is not a
    // commit; anything else under that name would block every later one.
    switch (kindOf(dir + QLatin1Char('/') + pendingName)) {
    case Kind::Missing:
        break;
    case Kind::File:
        QFile::remove(dir + QLatin1Char('/') + pendingName);
        break;
    default:
        r.problems << moveAsideSaying(dir, pendingName, QStringLiteral("obstacle"),
            QStringLiteral("is not a file the game wrote and would stop every save"));
        break;
    }

    switch (kindOf(journalPath)) {
    case Kind::Missing:
        break;
    case Kind::File: {
        QByteArray text;
        const int fd = ::open(native(journalPath).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            text.resize(kJournalMax);
            const ssize_t n = ::read(fd, text.data(), std::size_t(kJournalMax));
            text.resize(n > 0 ? qsizetype(n) : 0);
            ::close(fd);
        }
        const std::optional<Journal> journal = parseJournal(text);
        const std::optional<QString> why
            = journal ? refusal(dir, *journal, ownFile) : QStringLiteral("it is not a complete journal of a save");
        if (why) {
            r.outcome = Recovery::Refused;
            r.problems << moveAsideSaying(
                dir, journalName, QStringLiteral("rejected"), QStringLiteral("was not acted on (%1)").arg(*why));
        } else {
            apply(dir, *journal, &r.names);
            r.outcome = Recovery::Finished;
            QFile::remove(journalPath);
        }
        break;
    }
    default:
        r.outcome = Recovery::Refused;
        r.problems << moveAsideSaying(dir, journalName, QStringLiteral("obstacle"),
            QStringLiteral("is not a journal the game wrote and would stop every save"));
        break;
    }
    const bool leftovers = !stagingEntries(dir).isEmpty();
    if (leftovers && r.outcome == Recovery::Nothing)
        r.outcome = Recovery::Discarded;
    removeStagingFolders(dir);
    syncDir(dir);
    return r;
}

} // namespace store
