#include "regularfile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

RegularFile::RegularFile(const QString& path, Mode mode)
{
    if (path.isEmpty()) {
        m_error = QStringLiteral("no file name");
        return;
    }
    // O_NONBLOCK: opening a FIFO without a writer returns at once; a regular
    // file ignores the flag. Nothing is ever written through a link: a link
    // planted under a file's name would send the table's lines elsewhere.
    const int flags = mode == Mode::Read ? O_RDONLY : O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW;
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        fail(errno);
        return;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        fail(errno);
        ::close(fd);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        m_error = S_ISDIR(st.st_mode) ? QStringLiteral("a folder, not a file") : QStringLiteral("not a regular file");
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_size = qint64(st.st_size);
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void RegularFile::fail(int errorNumber)
{
    if (errorNumber == EISDIR)
        m_error = QStringLiteral("a folder, not a file");
    else if (errorNumber == ELOOP)
        m_error = QStringLiteral("a link, not a file");
    else
        m_error = qt_error_string(errorNumber);
}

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
            fail(n < 0 ? errno : ENOSPC);
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace store
