// Saved files as a damaged disk, a copy gone wrong or a hand edit leave them:
// unreadable, huge, truncated, out of range, of the wrong kind, a folder in
// place of a file. The table restores what it can, never reads without
// bound, never writes over a file it could not read, and never lets a
// restored number take it where play cannot go.
#include "filledtable.h"
#include "smalldisk.h"
#include "tablefixture.h"

#include "analysis/historyfile.h"
#include "store/listfile.h"
#include "store/regularfile.h"
#include "store/seal.h"
#include "store/sitesettings.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <sys/stat.h>
#include <unistd.h>

using table::Area;

namespace {
QByteArray sealed(int bankroll, const QByteArray& key = store::SiteSettings {}.sealKey)
{
    return store::sealText(QString::number(bankroll), key).toUtf8();
}
} // namespace

class DamagedTest : public TableTest {
protected:
    // Plays one coup with 10,000 on Player to its settlement and its saves.
    void settleACoup()
    {
        t->startPlay();
        t->chooseChip(10000);
        t->placeChip(Area::Player);
        setShoe({ 12, 14, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23 });
        t->deal();
        t->settle();
    }
    // The bankroll refilled to `amount`.
    void recharge(int amount)
    {
        t->applyConfiguration(filled::configText(1000, 1000000, 1000000, amount));
        t->refill();
    }
};

// What stands under a saved file's name and is not the table's own file (a
// folder, a link, a pipe): the game never reads or writes through it. It is
// moved aside as it is, the player is told once, and the next save writes
// the table's own file under the name.
TEST_F(DamagedTest, WhatIsNotTheTablesOwnFileIsMovedAsideAsItIs)
{
    struct Case {
        const char* what;
        QString name;
        std::function<void(const QString&)> make;
        std::function<bool(const QString&)> untouched;
    };
    const QByteArray settings = "[dxgets1]\r\njxtxt=" + sealed(5000000) + "\r\nmybet=10000\r\n";
    const std::vector<Case> cases = {
        { "a folder in place of the settings file", "ddeffexg.ini",
            [](const QString& p) { QDir().mkpath(p + "/inside"); },
            [](const QString& p) { return QFileInfo(p).isDir() && QFileInfo::exists(p + "/inside"); } },
        { "a link to a file that fails every read", "mLB.vx",
            [](const QString& p) { QFile::link(QStringLiteral("/proc/self/mem"), p); },
            [](const QString& p) { return QFileInfo(p).symLinkTarget() == QStringLiteral("/proc/self/mem"); } },
        { "a pipe in place of the shoe", "3tx.vx", [](const QString& p) { ::mkfifo(QFile::encodeName(p), 0644); },
            [](const QString& p) {
                struct stat st;
                return ::lstat(QFile::encodeName(p), &st) == 0 && S_ISFIFO(st.st_mode);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshTable();
        if (c.name != "ddeffexg.ini")
            writeFile(path("ddeffexg.ini"), settings);
        writeFile(path("gLB.vx"), "P\r\nB\r\n");
        c.make(path(c.name));
        told.clear();
        makeTable();
        t->restore();
        EXPECT_TRUE(t->protectedFiles().isEmpty());
        // The player is told once, naming the file.
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(c.name));
        // What could be read is there.
        EXPECT_EQ(s().records.results, QStringList({ "P", "B" }));
        if (c.name == "ddeffexg.ini") {
            EXPECT_EQ(s().money.bankroll(), 0); // the bankroll file could not be read
            recharge(10000000);
        } else {
            EXPECT_EQ(s().money.bankroll(), 5000000);
        }
        settleACoup();
        t->reset();
        t->restore();
        settleACoup();
        EXPECT_TRUE(c.untouched(path(c.name + ".not-a-file")));
        EXPECT_TRUE(store::isOwnFile(path(c.name)) || !QFileInfo::exists(path(c.name)));
        // Everything else was saved (the coup is a banker win, 9 to 5).
        EXPECT_EQ(readFile(path("gLB.vx")), "B\r\n");
        EXPECT_EQ(told.size(), 1);
    }
}

// Every file the table reads, as a link or as a second name (a hard link) of
// a file outside its folder: nothing of that file reaches the table or any
// file it saves, and nothing outside changes. The table reads as if the
// file were not there.
TEST_F(DamagedTest, NothingOutsideTheFolderIsReadThroughIt)
{
    // The files a link would reach: another table, filled and saved, on the
    // same file system (a hard link cannot cross one).
    QTemporaryDir outside { tableFolderTemplate() };
    ASSERT_TRUE(outside.isValid());
    {
        table::BlankCanvas otherCanvas;
        ManualScheduler otherScheduler;
        TestTable other(otherCanvas, otherScheduler);
        other.setPauseMs(0);
        other.openFolder(outside.path());
        filled::fillTable(other, [&] { otherScheduler.runAll(); });
        other.setDealSpeed(table::DealSpeed::Fast);
        other.save();
        other.saveCursors();
    }
    writeFile(outside.filePath("config.ini"), "[site]\ncontact=outside@example.com\n");
    // Names a table of this shape leaves unwritten stand there too.
    for (const QString& name : table::tableFiles())
        if (!QFileInfo::exists(outside.filePath(name)))
            writeFile(outside.filePath(name), "outside " + name.toUtf8());
    const QStringList names = QDir(outside.path()).entryList(QDir::Files);
    ASSERT_GE(names.size(), 30);
    ASSERT_TRUE(names.contains("history.csv"));
    auto snapshot = [&] {
        std::map<QString, QByteArray> files;
        for (const QString& name : names)
            files[name] = readFile(outside.filePath(name));
        return files;
    };
    const std::map<QString, QByteArray> before = snapshot();
    // What the table holds, as far as any file could change it.
    auto fingerprint = [this] {
        const table::State& st = s();
        return QStringList { QString::number(st.money.bankroll()), QString::number(st.money.chip()),
            QString::number(st.money.limits().minimum), QString::number(st.money.limits().main),
            QString::number(st.round.bettingTime), QString::number(st.shoe.cutPosition),
            QString::number(st.shoe.autoCut), st.records.results.join(','), st.records.wins.join(','),
            st.records.bankrolls.join(','), QString::number(st.shoe.cards.size()), QString::number(st.shoe.work.size()),
            QString::number(st.board.big.cursor.column), QString::number(st.board.big.cursor.count),
            QString::number(int(st.preferences.dealSpeed)), st.coup.banker.text,
            QString::number(t->history().summary().bankroll.size()), t->site().contact,
            QString::number(st.coup.positions[0].hasPicture()) }
            .join(QLatin1Char(';'));
    };
    // Restores, plays a coup and saves; what the table then holds and the
    // files it wrote, apart from what was moved aside.
    auto playAndSave = [&] {
        t->setClock([] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); });
        t->restore();
        const QString held = fingerprint();
        recharge(10000000);
        settleACoup();
        t->save();
        t->saveCursors();
        std::map<QString, QByteArray> files;
        for (const QString& own : QDir(dir.path()).entryList(QDir::Files | QDir::System))
            if (!own.endsWith(".not-a-file"))
                files[own] = readFile(path(own));
        return std::pair { held, files };
    };
    freshTable();
    const auto nothingThere = playAndSave();

    for (const QString& name : names) {
        for (const bool hard : { false, true }) {
            SCOPED_TRACE((name + (hard ? " as a hard link" : " as a link")).toStdString());
            freshTable();
            const QByteArray target = QFile::encodeName(outside.filePath(name));
            if (hard)
                ASSERT_EQ(::link(target.constData(), QFile::encodeName(path(name)).constData()), 0);
            else
                ASSERT_TRUE(QFile::link(outside.filePath(name), path(name)));
            told.clear();
            makeTable();
            auto played = playAndSave();
            // config.ini is the installation's, not the table's: it is only
            // refused, and stays where it is.
            if (name == "config.ini") {
                played.second.erase(name);
            } else {
                // Moved aside as it is; the player hears of it once.
                EXPECT_EQ(QFileInfo(path(name + ".not-a-file")).isSymLink(), !hard);
                EXPECT_EQ(told.size(), 1);
            }
            EXPECT_EQ(played.first, nothingThere.first);
            EXPECT_TRUE(played.second == nothingThere.second);
            EXPECT_TRUE(snapshot() == before);
        }
    }
}

TEST_F(DamagedTest, HugeFilesAreMovedAsideNotRead)
{
    for (const QString name : { "ddeffexg.ini", "fdeffexg.ini", "mainLB.vx", "3tx.vx", "grd1.bmp" }) {
        SCOPED_TRACE(name.toStdString());
        freshTable();
        writeFile(path("wLB.vx"), "P승:+2,000\r\n");
        {
            // 100 MiB, most of it a hole on disk.
            QFile f(path(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[dxgets1]\r\nmybet=1000\r\n12\r\n");
            ASSERT_TRUE(f.resize(100 << 20));
        }
        makeTable();
        t->restore();
        EXPECT_FALSE(QFileInfo::exists(path(name)));
        EXPECT_EQ(QFileInfo(path(name + ".damaged")).size(), 100 << 20);
        EXPECT_EQ(s().records.wins, QStringList { QStringLiteral("P승:+2,000") });
        EXPECT_EQ(s().money.chip(), 0);
        EXPECT_TRUE(s().shoe.cards.empty());
        // A second damaged copy does not replace the first one kept aside.
        writeFile(path(name), QByteArray(17 << 20, 'x'));
        makeTable();
        t->restore();
        EXPECT_EQ(QFileInfo(path(name + ".damaged")).size(), 100 << 20);
        EXPECT_EQ(QDir(dir.path()).entryList({ name + ".damaged-*" }).size(), name == "grd1.bmp" ? 0 : 1);
    }
}

// Numbers play cannot produce take the field's design value; a road cursor
// at the top of the integer range no longer overflows the next step.
TEST_F(DamagedTest, RestoredNumbersAreRangeChecked)
{
    writeFile(path("ddeffexg.ini"),
        "[dxgets1]\r\njxtxt=" + sealed(70000) + "\r\nmybet=-10000000\r\nminbet=-5\r\nmaxbet=-1\r\nspinedit6=99\r\n");
    QByteArray table = "[pellamgets1]\r\nb1cash=2000000000\r\np1cash=-1000\r\npicture_cash=5000\r\ncard1=999\r\n"
                       "card2=23\r\nptotal=12\r\nbtotal=7\r\nrg1=7\r\nrg2=1\r\nspinedit1=2147483647\r\n"
                       "spinedit2=2147483647\r\nspinedit3=3\r\nspinedit4=2147483647\r\nspinedit5=99\r\n"
                       "spinedit44=-7\r\nspinedit444=12\r\n";
    writeFile(path("fdeffexg.ini"), table);
    writeFile(path("picall.ini"), "[pic]\r\nspinedit1=2147483647\r\nspinedit4=2147483647\r\n");
    t->restore();
    EXPECT_EQ(s().money.bankroll(), 70000);
    EXPECT_EQ(s().money.chip(), 0); // not a chip: the design value stays
    EXPECT_EQ(s().money.limits().minimum, 1000);
    EXPECT_EQ(s().money.limits().main, 1000000);
    EXPECT_EQ(s().round.bettingTime, 60);
    EXPECT_EQ(s().money.stakes().banker, 0);
    EXPECT_EQ(s().money.stakes().player, 0);
    EXPECT_EQ(s().money.stakes().picture, 5000);
    EXPECT_EQ(s().coup.cards[0], 0);
    EXPECT_EQ(s().coup.cards[1], 23);
    EXPECT_EQ(s().coup.playerTotal, 0);
    EXPECT_EQ(s().coup.bankerTotal, 7);
    EXPECT_EQ(s().board.big.entryColour, -1);
    EXPECT_EQ(s().board.big.lastColour, 1);
    EXPECT_EQ(s().board.big.cursor.column, 0);
    EXPECT_EQ(s().board.big.cursor.row, 0);
    EXPECT_EQ(s().board.big.cursor.rowCopy, 3);
    EXPECT_EQ(s().board.big.cursor.count, 0);
    EXPECT_EQ(s().board.derived[0].run, 0);
    EXPECT_EQ(s().board.bead.cursor.count, 0);
    EXPECT_EQ(s().board.derived[0].cursor.count, 12);
    t->restoreCursors();
    EXPECT_EQ(s().board.big.cursor.column, 0);
    // The next results are recorded from sound cursors (UBSan watches the sums).
    for (int i = 0; i < 20; ++i)
        t->record(roads::Entry::Banker);
    EXPECT_EQ(s().board.big.cells.first(), QStringLiteral("11,8"));
}

// A shoe with items that are not cards: they are dropped when it is read,
// so a deal takes exactly the cards it shows and the count stays honest.
TEST_F(DamagedTest, AShoeItemThatIsNotACardIsDroppedNotDealtAround)
{
    writeFile(path("3tx.vx"), "12\r\n\r\n14\r\nabc\r\n 13 \r\n15\r\n999\r\n16\r\n17\r\n18\r\n19\r\n20\r\n");
    t->restore();
    EXPECT_EQ(s().shoe.cards, (std::vector<int> { 12, 14, 13, 15, 16, 17, 18, 19, 20 }));
    ASSERT_FALSE(s().round.bettingOpen);
    t->deal();
    // Player 2 + 3, banker 4 + 5 = 9: nobody draws; four cards left the shoe.
    EXPECT_EQ(s().coup.cards, (std::array<int, 6> { 12, 13, 0, 14, 15, 0 }));
    EXPECT_EQ(s().shoe.cards, (std::vector<int> { 16, 17, 18, 19, 20 }));
}

// Truncated and wrong-kind files restore what they hold and nothing else.
TEST_F(DamagedTest, TruncatedAndWrongKindFilesRestoreWhatTheyCan)
{
    recharge(250000);
    t->startPlay();
    t->chooseChip(10000);
    t->record(roads::Entry::Banker);
    t->record(roads::Entry::Player);
    t->save();
    t->savePictures();
    const QByteArray table = readFile(path("fdeffexg.ini"));
    writeFile(path("fdeffexg.ini"), table.left(table.indexOf("spinedit3")));
    // A bitmap where an INI file belongs.
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(Qt::red);
    writeFile(path("picall.ini"), store::bitmapBytes(picture).left(4096));
    makeTable();
    t->restore();
    t->restoreCursors();
    EXPECT_EQ(s().money.bankroll(), 250000);
    EXPECT_EQ(s().money.chip(), 10000);
    EXPECT_EQ(s().board.big.cells.size(), 2);
    EXPECT_EQ(s().board.big.cursor.column, 1); // read before the cut
    EXPECT_EQ(s().board.big.cursor.count, 0); // cut off: the design value
}

// A bankroll sealed with another key (a changed or mistyped seal_key) opens
// as 0, as it always did, but the file as it was is kept before any save.
TEST_F(DamagedTest, ABankrollThatDoesNotOpenIsKeptBeforeTheFirstSave)
{
    const QByteArray original
        = "[dxgets1]\r\njxtxt=" + sealed(8000000, "anotherkeyabcd") + "\r\nmybet=100000\r\nspinedit6=20\r\n";
    writeFile(path("ddeffexg.ini"), original);
    t->restore();
    EXPECT_EQ(s().money.bankroll(), 0);
    EXPECT_EQ(s().money.chip(), 100000);
    EXPECT_EQ(readFile(path("ddeffexg.ini.bankroll-unopened")), original);
    recharge(10000000);
    t->save();
    EXPECT_NE(readFile(path("ddeffexg.ini")), original);
    EXPECT_EQ(readFile(path("ddeffexg.ini.bankroll-unopened")), original);
    // A restore of a file that opens keeps no copy.
    makeTable();
    t->restore();
    EXPECT_EQ(s().money.bankroll(), 10000000);
    EXPECT_EQ(QDir(dir.path()).entryList({ "ddeffexg.ini.*" }).size(), 1);
}

// A save that does not go through (a full disk, a read-only folder, a
// journal that cannot be written) leaves the history where the table is:
// the coups stay held and reach the history with the save that holds them.
// A kill in the middle of it, then a restart: table and history in step.
TEST_F(DamagedTest, AFailedSaveNeverMovesTheHistoryAheadOfTheTable)
{
    const std::vector<std::pair<const char*, bool>> cases
        = { { "a full disk", true }, { "a read-only folder", true }, { "a folder where the journal goes", false } };
    for (const auto& [what, needsMount] : cases) {
        SCOPED_TRACE(what);
        const QString where = dir.path() + "/" + QString::fromLatin1(what).replace(' ', '-');
        SmallDisk disk(where);
        if (needsMount && !disk.mounted) {
            std::fprintf(
                stderr, "skipped \"%s\": this machine does not let the test mount a small file system\n", what);
            continue;
        }
        auto open = [&] {
            t.reset();
            t = std::make_unique<TestTable>(canvas, scheduler);
            t->setPauseMs(0);
            t->openFolder(where);
            QObject::connect(t.get(), &table::Table::told, [this](const QString& text) { told << text; });
            t->restore();
        };
        auto history = [&] { return analysis::HistoryFile(where + "/history.csv").read().records; };
        open();
        recharge(1000000);
        settleACoup();
        ASSERT_EQ(history().size(), 1u);
        const int savedBankroll = s().money.bankroll();

        // Room for a history line but not for a save (the table saves no
        // picture bytes here, so a save is a few small files).
        if (QStringLiteral("a full disk") == what)
            disk.fill(6 << 10);
        else if (QStringLiteral("a read-only folder") == what)
            ASSERT_TRUE(disk.readOnly(true));
        else
            QDir().mkpath(where + "/save.journal.new/x");
        told.clear();
        for (int i = 0; i < 5; ++i)
            settleACoup();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("게임을 저장하지 못했습니다"))) << told[0].toStdString();
        EXPECT_EQ(history().size(), 1u) << "coups whose save failed reached the history";

        // Killed: nothing of the failed saves is on disk, the table comes
        // back as last saved, and the history agrees with it.
        t.reset();
        disk.emptyAgain();
        disk.readOnly(false);
        QDir(where + "/save.journal.new").removeRecursively();
        open();
        EXPECT_EQ(s().money.bankroll(), savedBankroll);
        EXPECT_EQ(history().size(), 1u);
        EXPECT_EQ(history().back().bankroll, s().money.bankroll());
        settleACoup();
        ASSERT_EQ(history().size(), 2u);
        EXPECT_EQ(history().back().bankroll, s().money.bankroll());
        EXPECT_EQ(history().back().coup, 2);
        EXPECT_EQ(s().records.bankrolls.size(), 2);
        t.reset();
    }
}
