/*
 * Checks which paths a RegularFile agrees to open and what it reads and appends once open. The
 * mode given to the constructor decides: Read follows links, while ReadOwn and AppendOwn accept
 * only a plain file with a single name. A refused file stays closed, says why through status and
 * errorText, and fails every later read or append. The tests build FIFOs, links and files in
 * temporary folders.
 */
#include "store/regularfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using store::RegularFile;

TEST(RegularFile, RefusesWhatIsNotAPlainFileWithoutWaiting)
{
    QTemporaryDir dir;
    // A FIFO nobody writes to would block a plain open for ever.
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        QString path;
        const char* error;
        RegularFile::Status status;
    };
    const Case cases[] = {
        { fifo, "not a regular file", RegularFile::Status::NotOwn },
        { "/dev/zero", "not a regular file", RegularFile::Status::NotOwn },
        { dir.path(), "a folder, not a file", RegularFile::Status::NotOwn },
        { "", "no file name", RegularFile::Status::Failed },
        { dir.filePath("missing"), "No such file or directory", RegularFile::Status::Missing },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Status and text must be the same in all three modes. The one exception is the missing
        // file, which AppendOwn creates; Read comes first in the list, so both reading modes still
        // find it missing.
        for (auto mode : { RegularFile::Mode::Read, RegularFile::Mode::ReadOwn, RegularFile::Mode::AppendOwn }) {
            RegularFile f(c.path, mode);
            if (mode == RegularFile::Mode::AppendOwn && c.path == dir.filePath("missing"))
                continue; // created
            EXPECT_FALSE(f.isOpen());
            EXPECT_EQ(f.status(), c.status);
            EXPECT_EQ(f.errorText(), QString::fromLatin1(c.error));
            // Calls on a file that did not open must fail by their result.
            EXPECT_FALSE(f.readAt(0, 10));
            EXPECT_FALSE(f.append("x"));
        }
    }
}

// A file of the table's own is the name itself with no other name: a link
// planted under it, or a second name of a file elsewhere, would read or
// write that file through the table's folder. A name given on purpose (a
// command's argument) may be a link.
TEST(RegularFile, TheTablesOwnFilesAreNeverReadOrWrittenThroughALink)
{
    QTemporaryDir outside, dir;
    const QString secret = outside.filePath("secret");
    {
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("outside\n");
    }
    const QString soft = dir.filePath("soft"), hard = dir.filePath("hard"), dangling = dir.filePath("dangling");
    ASSERT_TRUE(QFile::link(secret, soft));
    // A hard link cannot be told from the file by its type; only the link count, now two, gives it
    // away.
    ASSERT_EQ(::link(QFile::encodeName(secret).constData(), QFile::encodeName(hard).constData()), 0);
    ASSERT_TRUE(QFile::link(outside.filePath("not-there"), dangling));
    struct Case {
        QString path;
        RegularFile::Mode mode;
        bool opens;
    };
    // Both names lead to the same bytes, so only the mode makes the difference: soft opens with
    // Read and is NotOwn with ReadOwn.
    const Case cases[] = {
        { soft, RegularFile::Mode::Read, true },
        { hard, RegularFile::Mode::Read, true },
        { soft, RegularFile::Mode::ReadOwn, false },
        { hard, RegularFile::Mode::ReadOwn, false },
        { soft, RegularFile::Mode::AppendOwn, false },
        { hard, RegularFile::Mode::AppendOwn, false },
        // Appending would create the file the dangling link points to.
        { dangling, RegularFile::Mode::AppendOwn, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " mode " + std::to_string(int(c.mode)));
        RegularFile f(c.path, c.mode);
        EXPECT_EQ(f.isOpen(), c.opens);
        if (c.opens) {
            EXPECT_EQ(f.readAt(0, 100), QByteArray("outside\n"));
        } else {
            EXPECT_EQ(f.status(), RegularFile::Status::NotOwn);
            EXPECT_FALSE(f.append("table line\n"));
        }
    }
    // Neither the refused appends nor the dangling link may have left a trace outside: no new file
    // here, and the old text unchanged below.
    EXPECT_FALSE(QFile::exists(outside.filePath("not-there")));
    QFile f(secret);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "outside\n");
    EXPECT_FALSE(store::isOwnFile(soft));
    EXPECT_FALSE(store::isOwnFile(hard));
    EXPECT_FALSE(store::isOwnFile(dir.path()));
    EXPECT_FALSE(store::isOwnFile(dir.filePath("missing")));
    EXPECT_FALSE(store::isOwnFile(secret)); // it has two names now
}

TEST(RegularFile, ReadsWithinBoundsAndAppends)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    {
        RegularFile f(path, RegularFile::Mode::AppendOwn);
        ASSERT_TRUE(f.isOpen());
        EXPECT_EQ(f.size(), 0);
        EXPECT_TRUE(f.append("hello"));
        EXPECT_TRUE(f.append(" world"));
        // A file open for appending can be read too. Offset 4 of "hello world" for 3 bytes spans
        // both appends.
        EXPECT_EQ(f.readAt(4, 3), QByteArray("o w"));
    }
    EXPECT_TRUE(store::isOwnFile(path));
    RegularFile f(path, RegularFile::Mode::ReadOwn);
    ASSERT_TRUE(f.isOpen());
    EXPECT_EQ(f.size(), 11);
    EXPECT_EQ(f.readAt(0, 5), QByteArray("hello"));
    EXPECT_EQ(f.readAt(6, 100), QByteArray("world"));
    // Reading at the end succeeds with no bytes, and a read past it is cut short, as with 6, 100
    // above. A negative offset is an error and gives no result at all.
    EXPECT_EQ(f.readAt(11, 100), QByteArray());
    EXPECT_FALSE(f.readAt(-1, 5));
    EXPECT_FALSE(f.append("x")); // opened for reading
}
