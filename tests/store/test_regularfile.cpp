#include "store/regularfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
    };
    const Case cases[] = {
        { fifo, "not a regular file" },
        { "/dev/zero", "not a regular file" },
        { dir.path(), "a folder, not a file" },
        { "", "no file name" },
        { dir.filePath("missing"), "No such file or directory" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        for (auto mode : { RegularFile::Mode::Read, RegularFile::Mode::Append }) {
            RegularFile f(c.path, mode);
            if (mode == RegularFile::Mode::Append && c.path == dir.filePath("missing"))
                continue; // created
            EXPECT_FALSE(f.isOpen());
            EXPECT_EQ(f.errorText(), QString::fromLatin1(c.error));
            EXPECT_FALSE(f.readAt(0, 10));
            EXPECT_FALSE(f.append("x"));
        }
    }
}

TEST(RegularFile, ReadsWithinBoundsAndAppends)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    {
        RegularFile f(path, RegularFile::Mode::Append);
        ASSERT_TRUE(f.isOpen());
        EXPECT_EQ(f.size(), 0);
        EXPECT_TRUE(f.append("hello"));
        EXPECT_TRUE(f.append(" world"));
        EXPECT_EQ(f.readAt(4, 3), QByteArray("o w"));
    }
    RegularFile f(path, RegularFile::Mode::Read);
    ASSERT_TRUE(f.isOpen());
    EXPECT_EQ(f.size(), 11);
    EXPECT_EQ(f.readAt(0, 5), QByteArray("hello"));
    EXPECT_EQ(f.readAt(6, 100), QByteArray("world"));
    EXPECT_EQ(f.readAt(11, 100), QByteArray());
    EXPECT_FALSE(f.readAt(-1, 5));
    EXPECT_FALSE(f.append("x")); // opened for reading
}
