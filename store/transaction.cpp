#include "transaction.h"

#include "regularfile.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

namespace {
    const char kJournal[] = "save.journal";
    const char kPending[] = "save.journal.new";
    const char kStagingPrefix[] = ".save-";
    const char kMagic[] = "baccarat-save 1";
    // A journal names at most a few dozen files.
    constexpr qint64 kJournalMax = 64 * 1024;
    // A staging folder holds plain files; anything deeper is not ours.
    constexpr int kMaxDepth = 4;
    bool g_syncToDisk = true;

    QByteArray native(const QString& name) { return QFile::encodeName(name); }

    // A descriptor closed when it goes out of scope. Every step of a commit
    // and of a recovery works relative to the descriptors of the folder and
    // of its staging folder, never through a path: whatever is renamed or
    // linked into place meanwhile, a write or a removal lands in the folder
    // that was opened, not where a new link would lead.
    class Fd {
    public:
        Fd() = default;
        explicit Fd(int fd)
            : m_fd(fd)
        {
        }
        ~Fd()
        {
            if (m_fd >= 0)
                ::close(m_fd);
        }
        Fd(Fd&& other) noexcept
            : m_fd(std::exchange(other.m_fd, -1))
        {
        }
        Fd& operator=(Fd&& other) noexcept
        {
            std::swap(m_fd, other.m_fd);
            return *this;
        }
        int get() const { return m_fd; }
        explicit operator bool() const { return m_fd >= 0; }

    private:
        int m_fd = -1;
    };

    // The folder a commit or a recovery works in (a link to it is followed:
    // the folder is the one the game was given).
    Fd openFolder(const QString& dir)
    {
        return Fd(::open(native(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }

    // A folder inside `parent`, never through a link.
    Fd openSubfolder(int parent, const QByteArray& name)
    {
        return Fd(::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }

    // Renames and removals in a folder are durable once the folder is synced.
    void syncDir(int fd)
    {
        if (g_syncToDisk && fd >= 0)
            ::fsync(fd);
    }

    // Writes a new file and makes its bytes durable before anything depends
    // on them: the journal must never name a file whose bytes a power loss
    // could still lose. The name must not exist yet (O_EXCL), so nothing
    // planted under it, a link least of all, is ever written through.
    bool writeDurably(int dir, const QByteArray& name, const QByteArray& bytes)
    {
        const Fd fd(
            ::openat(dir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666));
        if (!fd)
            return false;
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd.get(), bytes.constData() + done, std::size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        return done == bytes.size() && (!g_syncToDisk || ::fdatasync(fd.get()) == 0);
    }

    enum class Kind { Missing, File, SharedFile, Folder, Other };
    // What the name itself is, never what a link points at. A plain file
    // with a second name elsewhere (a hard link) is told apart.
    Kind kindAt(int dir, const QByteArray& name)
    {
        struct stat st;
        if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? Kind::Missing : Kind::Other;
        if (S_ISREG(st.st_mode))
            return st.st_nlink == 1 ? Kind::File : Kind::SharedFile;
        return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::Other;
    }

    bool isFile(Kind k) { return k == Kind::File || k == Kind::SharedFile; }

    // Whether the name is the folder's own file and holds these bytes. A
    // link or a second name of another file never does: it is replaced.
    bool holds(const QString& path, const QByteArray& bytes)
    {
        RegularFile f(path, RegularFile::Mode::ReadOwn);
        if (!f.isOpen() || f.size() != bytes.size())
            return false;
        return f.readAt(0, bytes.size() + 1) == bytes;
    }

    // The names in an open folder, "." and ".." left out.
    std::vector<QByteArray> entriesOf(int dir)
    {
        std::vector<QByteArray> out;
        const int copy = ::dup(dir);
        if (copy < 0)
            return out;
        DIR* d = ::fdopendir(copy);
        if (!d) {
            ::close(copy);
            return out;
        }
        ::rewinddir(d);
        while (const dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                out.emplace_back(e->d_name);
        }
        ::closedir(d);
        return out;
    }

    // Empties an open folder: files and links are removed (never what a link
    // points at), folders emptied and removed, a few levels deep at most.
    // Whether there was anything in it.
    bool emptyFolder(int dir, int depth)
    {
        const std::vector<QByteArray> names = entriesOf(dir);
        for (const QByteArray& name : names) {
            if (kindAt(dir, name) == Kind::Folder) {
                if (depth > 0)
                    if (const Fd inner = openSubfolder(dir, name))
                        emptyFolder(inner.get(), depth - 1);
                ::unlinkat(dir, name.constData(), AT_REMOVEDIR);
            } else {
                ::unlinkat(dir, name.constData(), 0);
            }
        }
        return !names.empty();
    }

    // Removes the staging folder `name` of `dir`, emptied through `staging`,
    // its own descriptor. The name is removed only while it is still that
    // folder: one renamed into its place stays. Whether it held anything.
    bool removeStaging(int dir, const QByteArray& name, int staging)
    {
        const bool held = emptyFolder(staging, kMaxDepth);
        struct stat opened, there;
        if (::fstat(staging, &opened) == 0 && ::fstatat(dir, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
            && opened.st_dev == there.st_dev && opened.st_ino == there.st_ino)
            ::unlinkat(dir, name.constData(), AT_REMOVEDIR);
        return held;
    }

    // Staging folders of sets and staging files of single files; links of
    // that name are not ours and are left alone.
    bool isStagingName(const QByteArray& name) { return name.startsWith(kStagingPrefix); }

    // Removes what earlier commits left. Whether any of it was a file staged
    // for a set that never went in (an empty staging folder is what a
    // finished commit left when it stopped just before its clean-up).
    bool removeLeftovers(int dir)
    {
        bool discarded = false;
        for (const QByteArray& name : entriesOf(dir)) {
            if (!isStagingName(name))
                continue;
            switch (kindAt(dir, name)) {
            case Kind::Folder:
                if (const Fd staging = openSubfolder(dir, name))
                    discarded = removeStaging(dir, name, staging.get()) || discarded;
                break;
            case Kind::File:
            case Kind::SharedFile:
                ::unlinkat(dir, name.constData(), 0);
                discarded = true;
                break;
            default:
                break;
            }
        }
        return discarded;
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
    // of `dir` (opened into `staging`), and what it would move in are plain
    // files of that folder with no other name.
    std::optional<QString> refusal(
        int dir, const Journal& j, const std::function<bool(const QString&)>& ownFile, Fd& staging)
    {
        staging = openSubfolder(dir, native(j.staging));
        if (!staging)
            return QStringLiteral("its staging folder %1 is not a folder of the table").arg(j.staging);
        for (const auto& [name, written] : j.ops) {
            if (!ownFile(name))
                return QStringLiteral("it names %1, which is not one of the table's files").arg(name);
            const Kind staged = kindAt(staging.get(), native(name));
            if (written && staged != Kind::File && staged != Kind::Missing)
                return QStringLiteral("%1 in its staging folder is not a plain file of its own").arg(name);
        }
        return std::nullopt;
    }

    // Moves a committed set into place. In a recovery after a kill in the
    // middle of this, a file already moved is simply missing from staging;
    // in a commit every staged file must be there.
    bool apply(int dir, int staging, const Journal& j, bool recovering, QStringList* done,
        const std::function<bool()>& step = {})
    {
        bool ok = true;
        for (const auto& [name, written] : j.ops) {
            if (step && !step())
                return false;
            const QByteArray n = native(name);
            if (written) {
                const Kind staged = kindAt(staging, n);
                if (staged == Kind::Missing && recovering) {
                    // put in place before the kill
                } else if (!isFile(staged) || ::renameat(staging, n.constData(), dir, n.constData()) != 0) {
                    ok = false;
                }
            } else if (kindAt(dir, n) != Kind::Missing && kindAt(dir, n) != Kind::Folder) {
                // A link is removed, never what it points at.
                ok = ::unlinkat(dir, n.constData(), 0) == 0 && ok;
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

    // The journal's bytes when it is a plain file of the folder's own (no
    // link, no second name elsewhere), read without ever blocking.
    std::optional<QByteArray> readJournal(int dir)
    {
        const Fd fd(::openat(dir, kJournal, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st;
        if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1)
            return std::nullopt;
        QByteArray text(kJournalMax, Qt::Uninitialized);
        const ssize_t n = ::read(fd.get(), text.data(), std::size_t(kJournalMax));
        text.resize(n > 0 ? qsizetype(n) : 0);
        return text;
    }
} // namespace

QString freeName(const QString& dir, const QString& name, const QString& suffix)
{
    QString candidate = name + QLatin1Char('.') + suffix;
    struct stat st;
    if (::lstat(native(dir + QLatin1Char('/') + candidate).constData(), &st) == 0 || errno != ENOENT)
        candidate += QLatin1Char('-') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmsszzz"));
    return candidate;
}

std::optional<QString> moveAside(const QString& dir, const QString& name, const QString& suffix)
{
    const QString aside = freeName(dir, name, suffix);
    // rename() moves the name itself, a link or a folder as it is.
    if (::rename(native(dir + QLatin1Char('/') + name).constData(), native(dir + QLatin1Char('/') + aside).constData())
        != 0)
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
    const std::function<bool()> step = [&] {
        if (m_beforeStep)
            m_beforeStep(steps);
        const int now = steps++;
        return m_crashAfter < 0 || now < m_crashAfter;
    };
    const QString crashed = QStringLiteral("stopped as if killed");
    const Fd dir = openFolder(m_dir);
    if (!dir)
        return fail(QStringLiteral("cannot open the folder %1 (%2)").arg(m_dir, qt_error_string(errno)));
    Journal journal;
    std::vector<const QByteArray*> bytes;
    for (const auto& [name, content, changed] : m_ops) {
        if (!isPlainName(name))
            return fail(QStringLiteral("not a file name of the table: %1").arg(name));
        // A folder cannot be replaced by a file; a link or anything else
        // under the name is replaced (the name, never what a link points at).
        const Kind kind = kindAt(dir.get(), native(name));
        if (kind == Kind::Folder)
            return fail(QStringLiteral("%1 is not a plain file").arg(name));
        if (content ? !changed && holds(m_dir + QLatin1Char('/') + name, *content) : kind == Kind::Missing)
            continue;
        journal.ops.emplace_back(name, content.has_value());
        bytes.push_back(content ? &*content : nullptr);
    }
    if (journal.ops.empty())
        return {};

    if (journal.ops.size() == 1) {
        // One file needs no journal: a rename replaces it in one step.
        const QString& name = journal.ops.front().first;
        const QByteArray target = native(name);
        if (!step())
            return fail(crashed);
        if (!bytes.front()) {
            if (::unlinkat(dir.get(), target.constData(), 0) != 0 && errno != ENOENT)
                return fail(QStringLiteral("cannot remove %1 (%2)").arg(name, qt_error_string(errno)));
        } else {
            const QByteArray temp = native(stagingName());
            if (!writeDurably(dir.get(), temp, *bytes.front())) {
                const int error = errno;
                ::unlinkat(dir.get(), temp.constData(), 0);
                return fail(QStringLiteral("cannot write %1 (%2)").arg(name, qt_error_string(error)));
            }
            if (!step())
                return fail(crashed);
            if (::renameat(dir.get(), temp.constData(), dir.get(), target.constData()) != 0) {
                const int error = errno;
                ::unlinkat(dir.get(), temp.constData(), 0);
                return fail(QStringLiteral("cannot replace %1 (%2)").arg(name, qt_error_string(error)));
            }
        }
        syncDir(dir.get());
        m_changed << name;
        return {};
    }

    // A fresh staging folder per commit: nothing of an earlier, abandoned
    // commit can slip into this one.
    journal.staging = stagingName();
    const QByteArray stagingDir = native(journal.staging);
    if (::mkdirat(dir.get(), stagingDir.constData(), 0700) != 0)
        return fail(QStringLiteral("cannot create %1 (%2)").arg(journal.staging, qt_error_string(errno)));
    const Fd staging = openSubfolder(dir.get(), stagingDir);
    if (!staging)
        return fail(QStringLiteral("cannot open %1 (%2)").arg(journal.staging, qt_error_string(errno)));
    const auto abandon = [&](const QString& why) {
        removeStaging(dir.get(), stagingDir, staging.get());
        return fail(why);
    };
    for (std::size_t i = 0; i < journal.ops.size(); ++i) {
        if (!step())
            return fail(crashed);
        if (bytes[i] && !writeDurably(staging.get(), native(journal.ops[i].first), *bytes[i]))
            return abandon(QStringLiteral("cannot write %1 (%2)").arg(journal.ops[i].first, qt_error_string(errno)));
    }
    syncDir(staging.get());

    // The commit point: once the journal has its name, the set goes in.
    if (!step())
        return fail(crashed);
    // A plain file left there by an earlier failure, or a link, goes (never
    // what a link points at); a folder stays and fails the write below.
    ::unlinkat(dir.get(), kPending, 0);
    if (!writeDurably(dir.get(), kPending, journalText(journal))) {
        const int error = errno;
        // A journal cut short by a full disk is no commit: it goes too.
        ::unlinkat(dir.get(), kPending, 0);
        return abandon(QStringLiteral("cannot write the save journal (%1)").arg(qt_error_string(error)));
    }
    if (!step())
        return fail(crashed);
    if (::renameat(dir.get(), kPending, dir.get(), kJournal) != 0) {
        const int error = errno;
        ::unlinkat(dir.get(), kPending, 0);
        return abandon(QStringLiteral("cannot name the save journal (%1)").arg(qt_error_string(error)));
    }
    syncDir(dir.get());

    if (!apply(dir.get(), staging.get(), journal, false, &m_changed, step)) {
        // The journal stays: the next start finishes the set.
        return fail(QStringLiteral("a saved file could not be moved into place"));
    }
    if (!step())
        return fail(crashed);
    ::unlinkat(dir.get(), kJournal, 0);
    removeStaging(dir.get(), stagingDir, staging.get());
    syncDir(dir.get());
    return {};
}

Recovery recoverTransaction(const QString& dir, const std::function<bool(const QString&)>& ownFile)
{
    Recovery r;
    const Fd folder = openFolder(dir);
    if (!folder) {
        r.problems << QStringLiteral("the folder %1 cannot be opened (%2)").arg(dir, qt_error_string(errno));
        return r;
    }
    const QString journalName = QString::fromLatin1(kJournal);
    const QString pendingName = QString::fromLatin1(kPending);
    // A journal still being written when the program stopped is not a
    // commit; anything else under that name would block every later one.
    switch (kindAt(folder.get(), kPending)) {
    case Kind::Missing:
        break;
    case Kind::File:
    case Kind::SharedFile:
        ::unlinkat(folder.get(), kPending, 0);
        break;
    default:
        r.problems << moveAsideSaying(dir, pendingName, QStringLiteral("obstacle"),
            QStringLiteral("is not a file the game wrote and would stop every save"));
        break;
    }

    switch (kindAt(folder.get(), kJournal)) {
    case Kind::Missing:
        break;
    case Kind::File:
    case Kind::SharedFile: {
        const std::optional<QByteArray> text = readJournal(folder.get());
        const std::optional<Journal> journal = text ? parseJournal(*text) : std::nullopt;
        Fd staging;
        const std::optional<QString> why = !text ? QStringLiteral("it is not a plain file of the folder's own")
            : journal                            ? refusal(folder.get(), *journal, ownFile, staging)
                                                 : QStringLiteral("it is not a complete journal of a save");
        if (why) {
            r.outcome = Recovery::Refused;
            r.problems << moveAsideSaying(
                dir, journalName, QStringLiteral("rejected"), QStringLiteral("was not acted on (%1)").arg(*why));
        } else {
            apply(folder.get(), staging.get(), *journal, true, &r.names);
            r.outcome = Recovery::Finished;
            ::unlinkat(folder.get(), kJournal, 0);
        }
        break;
    }
    default:
        r.outcome = Recovery::Refused;
        r.problems << moveAsideSaying(dir, journalName, QStringLiteral("obstacle"),
            QStringLiteral("is not a journal the game wrote and would stop every save"));
        break;
    }
    if (removeLeftovers(folder.get()) && r.outcome == Recovery::Nothing)
        r.outcome = Recovery::Discarded;
    syncDir(folder.get());
    return r;
}

} // namespace store
