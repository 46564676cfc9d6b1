#include "folderlock.h"

#include "transaction.h"

#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

namespace {
    bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

    bool isUsableLock(const struct stat& st)
    {
        return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_size <= FolderLock::kMaxBytes;
    }

    QString describe(const struct stat& st)
    {
        if (S_ISLNK(st.st_mode))
            return QStringLiteral("a link");
        if (S_ISDIR(st.st_mode))
            return QStringLiteral("a folder");
        if (S_ISFIFO(st.st_mode))
            return QStringLiteral("a FIFO");
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
            return QStringLiteral("a device");
        if (!S_ISREG(st.st_mode))
            return QStringLiteral("not a plain file");
        if (st.st_nlink != 1)
            return QStringLiteral("a second name of another file");
        return QStringLiteral("%1 bytes, far more than a lock").arg(qint64(st.st_size));
    }

    // Whether a live process holds the lock on the plain file under the name
    // (opened for reading only, as a read-only folder allows).
    bool heldByAnother(const QByteArray& native)
    {
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat st;
        const bool held
            = ::fstat(fd, &st) == 0 && isUsableLock(st) && ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        return held;
    }

    bool notWritable(int error)
    {
        return error == EACCES || error == EPERM || error == EROFS || error == ENOSPC || error == EDQUOT;
    }
} // namespace

FolderLock::FolderLock(QString dir)
    : m_dir(std::move(dir))
{
}

FolderLock::~FolderLock() { release(); }

QString FolderLock::path() const { return m_dir + QLatin1Char('/') + QLatin1String(kFileName); }

FolderLock::Result FolderLock::take()
{
    Result r;
    release();
    // The folder itself is locked first: a copy holding it is found before
    // anything under the lock's name is looked at, even when that name was
    // renamed, removed or given a second name while it held it. Where the
    // system locks no folders (some network file systems), the file's lock
    // alone stands.
    m_folderFd = ::open(QFile::encodeName(m_dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd >= 0 && ::flock(m_folderFd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(m_folderFd);
        m_folderFd = -1;
        if (error == EWOULDBLOCK) {
            r.outcome = Outcome::HeldByAnother;
            return r;
        }
    }
    r = takeFile();
    if (r.outcome != Outcome::Taken)
        release();
    return r;
}

FolderLock::Result FolderLock::takeFile()
{
    Result r;
    const QByteArray native = QFile::encodeName(path());
    // A few rounds at most: each one either ends or has moved something
    // aside, or lost a race with another copy starting at the same moment.
    for (int round = 0; round < 8; ++round) {
        struct stat st;
        if (::lstat(native.constData(), &st) == 0 && !isUsableLock(st)) {
            const QString what = describe(st);
            if (const auto aside = moveAside(m_dir, QLatin1String(kFileName), QStringLiteral("obstacle"))) {
                r.movedAside << QStringLiteral("%1 is %2, not a lock; moved aside as %3")
                                    .arg(QLatin1String(kFileName), what, *aside);
                continue;
            }
            r.error = errno;
            r.outcome = notWritable(r.error) ? Outcome::FolderNotWritable : Outcome::Failed;
            r.detail = QStringLiteral("%1 is %2 and cannot be moved aside (%3)")
                           .arg(QLatin1String(kFileName), what, qt_error_string(r.error));
            return r;
        }
        // O_NOFOLLOW and O_NONBLOCK: whatever slips in under the name between
        // the look above and this open neither redirects nor stalls it.
        const int fd
            = ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
        if (fd < 0) {
            r.error = errno;
            // A lock file in a folder that can no longer be written: a live
            // holder is still the one to name, rather than the folder.
            if (notWritable(r.error) && heldByAnother(native)) {
                r.outcome = Outcome::HeldByAnother;
                return r;
            }
            // A lock file this user may not open (another user's) in a
            // folder this user can write: moved aside like any obstacle.
            if (r.error == EACCES || r.error == EPERM) {
                if (const auto aside = moveAside(m_dir, QLatin1String(kFileName), QStringLiteral("obstacle"))) {
                    r.movedAside << QStringLiteral("%1 cannot be opened (%2); moved aside as %3")
                                        .arg(QLatin1String(kFileName), qt_error_string(r.error), *aside);
                    continue;
                }
            }
            if (r.error == ELOOP || r.error == ENXIO || r.error == EISDIR || r.error == EWOULDBLOCK)
                continue; // something came under the name meanwhile: look again
            r.outcome = notWritable(r.error) ? Outcome::FolderNotWritable : Outcome::Failed;
            r.detail = qt_error_string(r.error);
            return r;
        }
        if (::fstat(fd, &st) != 0 || !isUsableLock(st)) {
            ::close(fd);
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) {
                r.outcome = Outcome::HeldByAnother;
                return r;
            }
            r.error = error;
            r.outcome = Outcome::Failed;
            r.detail = qt_error_string(error);
            return r;
        }
        // The holder that was leaving may have removed the file between our
        // open and our lock: then this lock is on a file nobody will find.
        struct stat now;
        if (::lstat(native.constData(), &now) != 0 || !sameFile(st, now)) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        r.outcome = Outcome::Taken;
        // The holder's text, in QLockFile's layout. A folder that cannot take
        // even these few bytes (a full disk that still had room for the
        // empty file) cannot take a save either: that is said now, not at
        // the first coup. Any other failure leaves the lock held without it.
        const QByteArray text
            = QByteArray::number(qint64(::getpid())) + "\nbaccarat\n" + QSysInfo::machineHostName().toUtf8() + '\n';
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.constData(), std::size_t(text.size()), 0) != text.size()) {
            r.error = errno == 0 ? ENOSPC : errno;
            if (notWritable(r.error)) {
                release();
                r.outcome = Outcome::FolderNotWritable;
                r.detail = qt_error_string(r.error);
                return r;
            }
            r.detail = QStringLiteral("the lock is held but its text could not be written (%1)")
                           .arg(qt_error_string(r.error));
        }
        return r;
    }
    r.outcome = Outcome::Failed;
    r.detail = QStringLiteral("%1 kept changing while the lock was taken").arg(QLatin1String(kFileName));
    return r;
}

void FolderLock::release()
{
    if (m_folderFd >= 0) {
        ::close(m_folderFd);
        m_folderFd = -1;
    }
    if (m_fd < 0)
        return;
    // Removed while still held, so a copy starting now either finds no file
    // or finds this one gone once it holds it (and looks again). Only this
    // lock's own file is removed, never what stands there instead.
    const QByteArray native = QFile::encodeName(path());
    struct stat held, there;
    if (::fstat(m_fd, &held) == 0 && ::lstat(native.constData(), &there) == 0 && sameFile(held, there))
        ::unlink(native.constData());
    ::close(m_fd);
    m_fd = -1;
}

} // namespace store
