/*
 * Opens a path as a regular file and reads or appends through the descriptor it checked. The
 * constructor makes every check on its local descriptor and sets m_fd only once they have passed,
 * so readAt() and append() need only test m_fd. System call errors go through fail(), which turns
 * errno into a status and a text. isOwnFile() applies the link and type rules to a name without
 * opening it.
 */
#include "regularfile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

namespace {
    QString kindText(mode_t mode)
    {
        if (S_ISDIR(mode))
            return QStringLiteral("a folder, not a file");
        if (S_ISLNK(mode))
            return QStringLiteral("a link, not a file");
        return QStringLiteral("not a regular file");
    }
} // namespace

RegularFile::RegularFile(const QString& path, Mode mode)
{
    if (path.isEmpty()) {
        m_error = QStringLiteral("no file name");
        return;
    }
    const bool own = mode != Mode::Read;
    // O_NONBLOCK: opening a FIFO without a writer returns at once; a regular
    // file ignores the flag. O_NOFOLLOW: a link planted under one of the
    // table's names would read another file into the table or send the
    // table's lines elsewhere.
    int flags = mode == Mode::AppendOwn ? O_RDWR | O_APPEND | O_CREAT : O_RDONLY;
    if (own)
        flags |= O_NOFOLLOW;
    // O_NOCTTY keeps a terminal opened here from becoming the process's controlling one, and
    // O_CLOEXEC keeps the descriptor out of programs started later. The mode 0644 counts only with
    // O_CREAT.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        fail(errno);
        return;
    }
    // The descriptor is examined, not the path, since the name could point to something else by
    // now.
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        // Must come before close(), which may change errno.
        fail(errno);
        ::close(fd);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        m_status = Status::NotOwn;
        m_error = kindText(st.st_mode);
        ::close(fd);
        return;
    }
    if (own && st.st_nlink != 1) {
        m_status = Status::NotOwn;
        m_error = QStringLiteral("a second name of another file (a hard link), not a file of its own");
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_status = Status::Open;
    m_size = qint64(st.st_size);
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Errors outside the listed cases change only the text: during opening the status stays Failed,
// and after a failed read or write it stays Open with the descriptor still usable.
void RegularFile::fail(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT:
        m_status = Status::Missing;
        m_error = qt_error_string(errorNumber);
        break;
    case EISDIR:
        m_status = Status::NotOwn;
        m_error = kindText(S_IFDIR);
        break;
    case ELOOP:
        // O_NOFOLLOW met a link (or a link chain too long to follow).
        m_status = Status::NotOwn;
        m_error = kindText(S_IFLNK);
        break;
    case ENXIO:
    case ENODEV:
        m_status = Status::NotOwn;
        m_error = kindText(S_IFCHR);
        break;
    default:
        m_error = qt_error_string(errorNumber);
        break;
    }
}

// pread() leaves the file position alone, so calls are independent of each other. With 30 bytes in
// the file, readAt(0, 100) gets 30, then 0, and truncates to 30; an offset past the end gives an
// empty array, not nullopt.
std::optional<QByteArray> RegularFile::readAt(qint64 offset, qint64 maxBytes)
{
    if (m_fd < 0 || offset < 0 || maxBytes < 0)
        return std::nullopt;
    QByteArray out(maxBytes, Qt::Uninitialized);
    qint64 got = 0;
    while (got < maxBytes) {
        const ssize_t n = ::pread(m_fd, out.data() + got, std::size_t(maxBytes - got), off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            fail(errno);
            return std::nullopt;
        }
        if (n == 0)
            break;
        got += n;
    }
    out.truncate(got);
    return out;
}

bool RegularFile::append(QByteArrayView bytes)
{
    if (m_fd < 0)
        return false;
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write() that returns 0 sets no errno, so a full disk is reported instead of a
            // stale error.
            fail(n < 0 ? errno : ENOSPC);
            return false;
        }
        done += n;
    }
    return true;
}

bool isOwnFile(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
}

} // namespace store
