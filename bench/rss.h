#pragma once
// The resident memory of this process, in KiB (Linux).
#include <QFile>

inline long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

#include <malloc.h>

// The bytes the program holds on the heap now (glibc), in KiB: unlike the
// resident memory it does not count pages the allocator keeps for reuse.
inline long heapKb() { return long(mallinfo2().uordblks / 1024); }
