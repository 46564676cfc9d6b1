#pragma once
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdlib>
#include <gtest/gtest.h>

// A small file system of its own under the test's folder, so that it can
// be filled or made read-only (for the superuser too); nothing when this
// machine does not let the test mount one.
struct SmallDisk {
    QString path;
    bool mounted = false;
    explicit SmallDisk(const QString& where, int megabytes = 16)
        : path(where)
    {
        QDir().mkpath(path);
        mounted = ::system(qPrintable(
                      QStringLiteral("mount -t tmpfs -o size=%1m tmpfs '%2' 2>/dev/null").arg(megabytes).arg(path)))
            == 0;
    }
    ~SmallDisk()
    {
        if (mounted) [[maybe_unused]]
            const int r = ::system(qPrintable(QStringLiteral("umount -l '%1'").arg(path)));
    }
    // Leaves about `freeBytes` free.
    void fill(qint64 freeBytes)
    {
        QFile f(path + "/filler");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray block(64 << 10, 'f');
        while (f.write(block) == block.size() && f.flush()) { }
        f.close();
        f.resize(f.size() - freeBytes);
    }
    void emptyAgain() { QFile::remove(path + "/filler"); }
    bool readOnly(bool on)
    {
        return ::system(qPrintable(QStringLiteral("mount -o remount,%1 '%2'").arg(on ? "ro" : "rw", path))) == 0;
    }
};
