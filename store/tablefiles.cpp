/*
 * Builds the fixed list of table file names on the first call and answers lookups from that same
 * list afterwards.
 */
#include "tablefiles.h"

namespace store {

const QStringList& tableFiles()
{
    static const QStringList names = [] {
        QStringList n { QStringLiteral("ddeffexg.ini"), QStringLiteral("fdeffexg.ini"), QStringLiteral("picall.ini"),
            QStringLiteral("prediction.ini"), QStringLiteral("preferences.ini") };
        for (const char* list :
            { "gLB.vx", "wLB.vx", "mLB.vx", "mainLB.vx", "mainLB2.vx", "subLB.vx", "sub2LB.vx", "subLBb.vx",
                "sub2LBb.vx", "subLBbb.vx", "sub2LBbb.vx", "2tx.vx", "3tx.vx", "gLB2.vx", "wLB2.vx", "mLB2.vx" })
            n << QString::fromLatin1(list);
        // Two separate runs, 1 to 6 and 31 to 36: img7.bmp is not a table file.
        for (int i : { 1, 2, 3, 4, 5, 6, 31, 32, 33, 34, 35, 36 })
            n << QStringLiteral("img%1.bmp").arg(i);
        for (int i = 1; i <= 5; ++i)
            n << QStringLiteral("grd%1.bmp").arg(i);
        n << QStringLiteral("history.pending");
        return n;
    }();
    return names;
}

// Compares the whole name, case included, so a name with a folder in front does not match.
bool isTableFile(const QString& name) { return tableFiles().contains(name); }

} // namespace store
