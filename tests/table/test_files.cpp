// The saved table: every part of it survives a restart, the files have the
// exact format other copies of the game read, a restore keeps what is
// missing and brings numbers into range, the reset keeps the player's
// settings, damaged files restore what is readable, and the cursor snapshot
// holds the roads as they were before the last entry.
#include "filledtable.h"
#include "tablefixture.h"

#include "store/inifile.h"
#include "store/listfile.h"
#include "store/seal.h"

#include <QDir>
#include <QFileInfo>

using table::Area;

class FilesTest : public TableTest {
protected:
    void fill()
    {
        filled::fillTable(*t, [this] { scheduler.runAll(); });
    }
};

TEST_F(FilesTest, WholeTableSurvivesARestart)
{
    fill();
    t->save();
    t->savePictures();
    const table::State played = s();
    ASSERT_TRUE(played.shoe.lastCoup);
    ASSERT_TRUE(played.coup.positions[0].shown);
    ASSERT_TRUE(played.coup.player.shown);

    // The memo panels only come from a saved table (every settlement
    // empties them): one is put into the file, read, and saved again.
    {
        store::IniFile ini = store::IniFile::parse(readFile(path("fdeffexg.ini")));
        ini.setValue(QStringLiteral("pellamgets1"), QStringLiteral("bwinmcaption"), QStringLiteral("memo"));
        writeFile(path("fdeffexg.ini"), ini.serialize());
    }
    t->restore();
    t->save();

    makeTable();
    t->restore();
    EXPECT_EQ(s().money.bankroll(), played.money.bankroll());
    EXPECT_EQ(s().money.chip(), 100000);
    EXPECT_EQ(s().money.limits().minimum, 2000);
    EXPECT_EQ(s().money.limits().main, 3000000);
    EXPECT_EQ(s().money.limits().side, 1000000); // never read back
    EXPECT_EQ(s().round.bettingTime, 33);
    EXPECT_EQ(s().round.countdown, 33);
    EXPECT_TRUE(s().shoe.autoCut);
    EXPECT_FALSE(s().shoe.autoStart);
    EXPECT_EQ(s().shoe.cutPosition, 321);
    EXPECT_EQ(s().records.results.size(), 9);
    EXPECT_EQ(s().records.results, played.records.results);
    EXPECT_EQ(s().records.wins, played.records.wins);
    EXPECT_EQ(s().records.bankrolls, played.records.bankrolls);
    EXPECT_EQ(s().board.big.cells, played.board.big.cells);
    EXPECT_EQ(s().board.derived[0].pictures, played.board.derived[0].pictures);
    EXPECT_EQ(s().board.derived[0].cells, played.board.derived[0].cells);
    EXPECT_EQ(s().board.big.cursor.column, played.board.big.cursor.column);
    EXPECT_EQ(s().board.big.cursor.count, played.board.big.cursor.count);
    EXPECT_EQ(s().board.bead.cursor.row, played.board.bead.cursor.row);
    EXPECT_EQ(s().board.derived[0].cursor.count, played.board.derived[0].cursor.count);
    EXPECT_EQ(s().money.stakes().banker, 10000);
    EXPECT_EQ(s().money.stakes().picture, 3000);
    EXPECT_EQ(s().money.stakes(), played.money.stakes());
    EXPECT_EQ(s().coup.cards, filled::kLastCards);
    EXPECT_EQ(s().coup.playerTotal, 6);
    EXPECT_EQ(s().coup.bankerTotal, 5);
    EXPECT_TRUE(s().coup.positions[0].shown);
    EXPECT_FALSE(s().coup.positions[2].shown);
    // The banners and their colours, which follow from the text alone.
    EXPECT_TRUE(s().coup.player.shown);
    EXPECT_EQ(s().coup.player.text, QStringLiteral("6점수로 플레이어승리입니다."));
    EXPECT_EQ(s().coup.player.colour, betting::BannerColour::Blue);
    EXPECT_EQ(s().coup.player.colour, played.coup.player.colour);
    EXPECT_TRUE(s().coup.banker.shown);
    EXPECT_EQ(s().coup.banker.text, QStringLiteral("5점수로 패배입니다."));
    EXPECT_EQ(s().coup.banker.colour, played.coup.banker.colour);
    EXPECT_EQ(s().coup.bankerNote, QStringLiteral("memo"));
    EXPECT_TRUE(s().shoe.lastCoup);
    EXPECT_EQ(s().shoe.cards, filled::kShoeLeft);
    EXPECT_FALSE(s().round.bettingOpen);
}

TEST_F(FilesTest, FilesHaveTheExactFormat)
{
    fill();
    t->save();
    const QByteArray settings = readFile(path(QStringLiteral("ddeffexg.ini")));
    const QString sealed = store::sealText(QString::number(s().money.bankroll()), t->site().sealKey);
    EXPECT_EQ(settings,
        (QStringLiteral("[dxgets1]\r\njxtxt=") + sealed
            + QStringLiteral("\r\nmybet=100000\r\nminbet=2000\r\nmaxbet=3000000\r\nmaxbet2=400000\r\n"
                             "spinedit6=33\r\ncheckbox2=1\r\ncheckbox3=0\r\nTrackBar1=321\r\n"))
            .toUtf8());
    const QByteArray table = readFile(path(QStringLiteral("fdeffexg.ini")));
    const QList<QByteArray> lines = table.split('\n');
    ASSERT_EQ(lines.size(), 1 + 15 + 23 + 8 + 6 + 7 + 1);
    EXPECT_EQ(lines[0], QByteArray("[pellamgets1]\r"));
    EXPECT_EQ(lines[1], QByteArray("b1cash=10000\r"));
    EXPECT_EQ(lines[7], QByteArray("picture_cash=3000\r"));
    EXPECT_EQ(lines[8], QByteArray("card1=12\r"));
    EXPECT_EQ(lines[16], QByteArray("spinedit1=" + QByteArray::number(s().board.big.cursor.column) + "\r"));
    EXPECT_EQ(lines[39], QByteArray("rg1=" + QByteArray::number(s().board.big.entryColour) + "\r"));
    EXPECT_EQ(lines[47], QByteArray("image31=1\r"));
    EXPECT_TRUE(table.endsWith("last_game=1\r\n"));
    const QByteArray game = readFile(path(QStringLiteral("gLB.vx")));
    EXPECT_FALSE(game.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(game, store::serializeLines(s().records.results));
    EXPECT_TRUE(game.startsWith("P\r\nB\r\nP\r\n"));
    EXPECT_EQ(readFile(path(QStringLiteral("3tx.vx"))), QByteArray("11\r\n23\r\n302\r\n"));
    EXPECT_EQ(readFile(path(QStringLiteral("2tx.vx"))), QByteArray());
    // The picture files are written by the save (their bytes are the
    // window's, see the window tests).
    for (const char* name : { "img1.bmp", "img6.bmp", "img31.bmp", "img36.bmp" })
        EXPECT_TRUE(QFileInfo::exists(path(QString::fromLatin1(name)))) << name;

    // A second save rewrites each key in place and keeps foreign keys.
    writeFile(path(QStringLiteral("ddeffexg.ini")), settings + "extra=7\r\n");
    t->chooseChip(1000);
    t->save();
    const QByteArray again = readFile(path(QStringLiteral("ddeffexg.ini")));
    EXPECT_TRUE(again.contains("\r\nmybet=1000\r\nminbet=2000\r\n"));
    EXPECT_TRUE(again.contains("\r\nextra=7\r\n"));
    EXPECT_TRUE(again.endsWith("TrackBar1=321\r\nextra=7\r\n"));

    // Every saved file, the grid pictures included, has one permission set.
    t->savePictures();
    const QFileDevice::Permissions first = QFileInfo(path(QStringLiteral("ddeffexg.ini"))).permissions();
    for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files))
        EXPECT_EQ(f.permissions(), first) << f.fileName().toStdString();
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("grd1.bmp"))));
}

TEST_F(FilesTest, RestoreKeepsWhatIsMissingAndBringsValuesIntoRange)
{
    t->save();
    // A win record to keep: read from its file by a restart that finds no
    // settings file, so that the sealed field still holds its design text.
    QFile::remove(path(QStringLiteral("ddeffexg.ini")));
    writeFile(path(QStringLiteral("wLB.vx")), "kept\r\n");
    makeTable();
    t->restore();
    ASSERT_EQ(s().records.wins, QStringList { QStringLiteral("kept") });

    QFile::remove(path(QStringLiteral("wLB.vx")));
    writeFile(path(QStringLiteral("ddeffexg.ini")),
        "\xEF\xBB\xBF[dxgets1]\r\nspinedit6=99\r\nTrackBar1=600\r\nminbet=letters\r\nmaxbet2=5\r\n");
    t->applyConfiguration(filled::configText(4321, 1000000, 1000000, 10000000));
    t->refill();
    ASSERT_EQ(s().money.bankroll(), 10000000);
    t->restore();
    EXPECT_EQ(s().round.bettingTime, 60);
    EXPECT_EQ(s().round.countdown, 60);
    EXPECT_EQ(s().shoe.cutPosition, 500);
    EXPECT_EQ(s().money.limits().minimum, 4321);
    EXPECT_EQ(s().money.limits().side, 1000000);
    EXPECT_EQ(s().records.wins, QStringList { QStringLiteral("kept") });
    // No sealed bankroll and the design text "Edit2": the bankroll is 0.
    EXPECT_EQ(s().money.bankroll(), 0);
}

// Play never takes the bankroll below 0; a saved table can hold -5, and
// the save seals it again exactly as it seals any other amount.
TEST_F(FilesTest, NegativeBankrollRoundTrips)
{
    const QString sealed = store::sealText(QStringLiteral("-5"), t->site().sealKey);
    // Written by hand, with blanks the opening skips.
    writeFile(path(QStringLiteral("ddeffexg.ini")),
        "[dxgets1]\r\njxtxt=" + sealed.left(6).toUtf8() + "  " + sealed.mid(6).toUtf8() + "\r\n");
    t->restore();
    ASSERT_EQ(s().money.bankroll(), -5);
    t->save();
    EXPECT_TRUE(readFile(path(QStringLiteral("ddeffexg.ini"))).contains("\r\njxtxt=" + sealed.toUtf8() + "\r\n"));
    makeTable();
    t->applyConfiguration(filled::configText(1000, 1000000, 1000000, 777));
    t->refill();
    ASSERT_EQ(s().money.bankroll(), 777);
    t->restore();
    EXPECT_EQ(s().money.bankroll(), -5);
}

TEST_F(FilesTest, ResetKeepsThePlayersSettings)
{
    fill();
    t->save();
    t->savePictures();
    const int mycash = s().money.bankroll();
    ASSERT_EQ(t->placeChip(Area::Player), std::nullopt);
    t->reset();
    t->restore();
    EXPECT_EQ(s().money.bankroll(), mycash); // stakes are not refunded
    EXPECT_EQ(s().money.stakes().banker, 0);
    EXPECT_EQ(s().money.stakes().player, 0);
    // The Picture stake leaves with the others: the bankroll comes back as
    // saved before stakes were placed, so keeping it would pay it twice.
    EXPECT_EQ(s().money.stakes().picture, 0);
    EXPECT_EQ(s().coup.cards[0], 0);
    EXPECT_EQ(s().board.big.cursor.count, 0);
    EXPECT_EQ(s().board.big.entryColour, 0);
    EXPECT_TRUE(s().records.results.isEmpty());
    EXPECT_TRUE(s().records.wins.isEmpty());
    EXPECT_TRUE(s().shoe.cards.empty());
    EXPECT_FALSE(s().board.big.cells.isEmpty()); // the coordinate lists stay
    EXPECT_EQ(s().money.chip(), 100000);
    EXPECT_EQ(s().round.bettingTime, 33);
    EXPECT_FALSE(s().coup.positions[0].shown);
    EXPECT_FALSE(s().coup.banker.shown);
    EXPECT_TRUE(s().coup.banker.text.isEmpty());
    EXPECT_FALSE(s().shoe.lastCoup);
    for (const char* gone : { "fdeffexg.ini", "2tx.vx", "3tx.vx", "grd1.bmp", "grd5.bmp" })
        EXPECT_FALSE(QFile::exists(path(QString::fromLatin1(gone)))) << gone;
    for (const char* empty : { "gLB.vx", "wLB.vx", "mLB.vx", "gLB2.vx", "wLB2.vx", "mLB2.vx" }) {
        EXPECT_TRUE(QFile::exists(path(QString::fromLatin1(empty)))) << empty;
        EXPECT_TRUE(readFile(path(QString::fromLatin1(empty))).isEmpty()) << empty;
    }
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("ddeffexg.ini"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("picall.ini"))));
}

TEST_F(FilesTest, ResetWithNoFilesAndTwiceLeavesTheSameFiles)
{
    t->reset();
    QStringList first = QDir(dir.path()).entryList(QDir::Files);
    t->reset();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), first);
    first.sort();
    EXPECT_EQ(first, (QStringList { "gLB.vx", "gLB2.vx", "mLB.vx", "mLB2.vx", "wLB.vx", "wLB2.vx" }));
}

TEST_F(FilesTest, DamagedFilesRestoreWhatIsReadable)
{
    fill();
    t->save();
    t->savePictures();
    QByteArray junk;
    for (int i = 0; i < 3000; ++i)
        junk.append(char((i * 131 + 7) & 0xFF));
    struct Case {
        const char* file;
        QByteArray bytes;
    };
    const Case cases[] = {
        { "fdeffexg.ini", junk },
        { "fdeffexg.ini", "[pellamgets1]\r\nb1cash=99999999999999\r\nrg1=7\r\nrg3=-4\r\ncard1=" },
        { "ddeffexg.ini", "[dxgets1]\r\njxtxt=not sealed at all\r\nmybet=\r\n" },
        { "ddeffexg.ini", junk },
        { "gLB.vx", junk },
        { "3tx.vx", QByteArray("\0\0\0\r\n12\r\nxx", 11) },
        { "3tx.vx", QByteArray() },
        { "grd1.bmp", junk },
        { "ddeffexg.ini", QByteArray() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        makeTable();
        t->restore(); // the good files
        t->save();
        t->savePictures();
        writeFile(path(QString::fromLatin1(c.file)), c.bytes);
        makeTable();
        t->restore();
        // Everything in the other files is still there.
        if (QByteArray(c.file) != "gLB.vx") {
            EXPECT_EQ(s().records.results.size(), 9);
        }
        EXPECT_FALSE(s().records.wins.isEmpty());
        if (QByteArray(c.file) == "fdeffexg.ini" && c.bytes.startsWith("[pell")) {
            EXPECT_EQ(s().money.stakes().banker, 0);
            EXPECT_EQ(s().board.big.entryColour, -1);
            EXPECT_EQ(s().board.derived[0].current, -1);
        }
        if (QByteArray(c.file) == "ddeffexg.ini" && c.bytes.startsWith("[dx")) {
            EXPECT_EQ(s().money.bankroll(), 0);
        }
        // Put the good files back for the next case.
        makeTable();
        fill();
        t->save();
        t->savePictures();
    }
}

TEST_F(FilesTest, SnapshotHoldsTheStateBeforeTheLastEntry)
{
    t->record(roads::Entry::Banker);
    t->record(roads::Entry::Banker);
    const roads::Cursor before = s().board.big.cursor;
    t->record(roads::Entry::Player);
    EXPECT_NE(s().board.big.cursor.column, before.column);
    const roads::TextList mainbox = s().board.big.cells;
    t->restoreCursors();
    EXPECT_EQ(s().board.big.cursor.column, before.column);
    EXPECT_EQ(s().board.big.cursor.row, before.row);
    EXPECT_EQ(s().board.big.cursor.count, before.count);
    EXPECT_EQ(s().board.big.lastColour, 0);
    EXPECT_EQ(s().board.big.cells, mainbox); // the lists are not touched
    const QByteArray snap = readFile(path(QStringLiteral("picall.ini")));
    EXPECT_TRUE(snap.startsWith("[pic]\r\nspinedit1="));
    EXPECT_EQ(snap.count("\r\n"), 32);
}
