#pragma once
// A plain file on disk, opened so that nothing else can pass for one: a FIFO,
// a terminal or a device such as /dev/zero is refused at once instead of
// blocking the caller or feeding it without end. QFile opens a FIFO with a
// blocking open() and follows links, and the type can only be trusted once it
// is checked on the open descriptor, so this class works on the descriptor
// itself (POSIX).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace store {

class RegularFile {
public:
    enum class Mode {
        // A file someone names on purpose (a command's argument): a link to
        // a regular file is followed.
        Read,
        // One of the table's own files: the name itself must be a regular
        // file with no other name. A link under the name is never followed,
        // and a second name of a file elsewhere (a hard link) is refused, so
        // nothing outside the folder is read through it.
        ReadOwn,
        // One of the table's own files, created when missing (mode 0644 less
        // the umask); every write goes to the end. Refused as ReadOwn is, so
        // nothing outside the folder is ever written through it.
        AppendOwn,
    };
    enum class Status {
        Open,
        Missing, // nothing under the name
        NotOwn, // a link, a folder, a FIFO, a device, or a file with other names
        Failed, // a regular file that could not be opened (permissions, I/O)
    };
    RegularFile(const QString& path, Mode mode);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    Status status() const { return m_status; }
    // Why the file is not open or the last call failed, in a few words
    // ("not a regular file", "No such file or directory", …).
    QString errorText() const { return m_error; }
    // Size when it was opened.
    qint64 size() const { return m_size; }

    // Up to `maxBytes` bytes from `offset` (fewer at the end of the file).
    std::optional<QByteArray> readAt(qint64 offset, qint64 maxBytes);
    // Appends all of `bytes` with as few writes as the system allows (one for
    // a line); false when any part could not be written.
    bool append(QByteArrayView bytes);

private:
    void fail(int errorNumber);
    int m_fd = -1;
    Status m_status = Status::Failed;
    qint64 m_size = 0;
    QString m_error;
};

// Whether the name itself is a regular file with no other name (not a link,
// not a hard link to a file elsewhere); nothing is opened.
bool isOwnFile(const QString& path);

} // namespace store
