#pragma once
// One copy of the game a folder: two would interleave their saves. The lock
// is an advisory lock (flock) on the folder and on `baccarat.lock`, which the kernel releases
// when its holder dies however it dies, so a lock left by a killed copy is
// free at once and nothing under the name is ever read to decide: an empty,
// damaged or foreign lock file is simply taken. The file's text (the
// holder's process, program and host, as QLockFile writes it) is only for
// people. Whatever stands under the name and is not a small plain file of
// the folder's own (a FIFO, a device, a link, a folder, a huge file) is
// moved aside first, so nothing there can stall the start or be written
// through.
#include <QString>
#include <QStringList>

namespace store {

class FolderLock {
public:
    static constexpr const char* kFileName = "baccarat.lock";
    // A lock file holds a few dozen bytes; anything larger is not one.
    static constexpr qint64 kMaxBytes = 4096;

    enum class Outcome {
        Taken,
        HeldByAnother, // a live copy of the game holds it
        FolderNotWritable, // no lock can be made: read-only, no permission, full
        Failed, // the system refused the lock itself
    };
    struct Result {
        Outcome outcome = Outcome::Failed;
        // What stopped the lock, in the system's words (FolderNotWritable,
        // Failed), or a note about a lock taken without its text.
        QString detail;
        // The system's error number behind `detail`, 0 when none.
        int error = 0;
        // One line for each thing moved aside from under the lock's name.
        QStringList movedAside;
    };

    explicit FolderLock(QString dir);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    Result take();
    bool isHeld() const { return m_fd >= 0; }
    // Removes the file and lets go; also done when the lock goes away.
    void release();

private:
    QString path() const;
    Result takeFile();
    QString m_dir;
    int m_fd = -1;
    int m_folderFd = -1;
};

} // namespace store
