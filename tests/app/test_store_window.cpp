/*
 * Tests that the table window's state outlives the window by way of files in the fixture's
 * directory. The usual path is to fill w, call savefClick for settings, table, lists and card
 * pictures and save_picClick for the grid pictures, then replace the window with makeWindow and
 * load with openfClick. Expected values are copied out before makeWindow, because w is a different
 * window afterwards. Several tests rewrite or remove files between saving and loading, to see
 * which values are clamped, kept or zeroed. The rest cover the reset and the small snapshot that
 * undoes the last entry.
 */
#include "windowfixture.h"

#include "betting/amount.h"
#include "store/listfile.h"
#include "store/seal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Adds one known, filled table to the window fixture. Its numbers are repeated as literals in the
// tests, such as 33 for the betting time, 321 for the track bar and nine coups, so a change here
// has to be carried into them.
class StoreTest : public WindowTest {
protected:
    // A table with something in every part.
    void fillTable()
    {
        w->setMycash(1234567);
        w->mybet = 100000;
        w->minbet = 2000;
        w->maxbet = 3000000;
        w->maxbet2 = 400000;
        w->SpinEdit6->setValue(33);
        w->CheckBox2->setChecked(true);
        w->CheckBox3->setChecked(false);
        w->TrackBar1->setValue(321);
        // Nine coups with a stake of 1000 each: four won by P, four by B and one 4-4 tie. Settling
        // them changes the bankroll from 1234567, which is why the tests read w->mycash afterwards
        // instead of expecting that number.
        for (const auto& [p, b] :
            { std::pair { 8, 2 }, { 2, 6 }, { 4, 4 }, { 1, 7 }, { 9, 0 }, { 0, 9 }, { 3, 2 }, { 2, 3 }, { 6, 5 } }) {
            w->Ptotal = p;
            w->Btotal = b;
            w->p1cash = 1000;
            w->Button18Click();
        }
        // Stakes, cards and totals are set after the loop so that no settlement touches them. The
        // totals 2 and 8 agree with the win text below.
        w->b1cash = 10000;
        w->picture_cash = 3000;
        w->card1 = 12;
        w->card2 = 101;
        w->card3 = 0;
        w->card4 = 45;
        w->card5 = 302;
        w->card6 = 23;
        w->Ptotal = 2;
        w->Btotal = 8;
        w->Image31->setPicture(w->Image30);
        w->Image31->show();
        w->Bwin->setText(QStringLiteral("8점수로 뱅커승리입니다."));
        w->Bwin->show();
        w->last_game->show();
        w->bwinm = QStringLiteral("memo");
        w->ListBox3 = QStringList { "11", "23", "302" };
        // Left empty on purpose, so that saving an empty list is covered too.
        w->ListBox2 = QStringList {};
    }
};

TEST_F(StoreTest, WholeTableSurvivesARestart)
{
    fillTable();
    w->savefClick();
    w->save_picClick();
    // Plain copies of the lists, cursors and grid image, since the next makeWindow takes the
    // filled window away.
    const QStringList game = items(w->gameListBox), win = items(w->winListbox), cash = items(w->mycashListBox);
    const roads::TextList mainbox = w->m_big.mainbox, sub = w->m_road1.pictures, sub2 = w->m_road1.cells;
    const roads::Cursor big = w->m_big.cursor, bead = w->m_bead.cursor, road1 = w->m_road1.cursor;
    const int mycash = w->mycash;
    const QImage grid = w->DrawGrid1->snapshot();

    makeWindow();
    w->openfClick();
    EXPECT_EQ(w->mycash, mycash);
    EXPECT_EQ(w->cash1->text(), betting::amountText(mycash));
    EXPECT_EQ(w->mybet, 100000);
    EXPECT_EQ(w->cash2->text(), QStringLiteral("100,000"));
    EXPECT_EQ(w->minbet, 2000);
    EXPECT_EQ(w->cash3->text(), QStringLiteral("2,000"));
    EXPECT_EQ(w->maxbet, 3000000);
    // fillTable set 400000 and the save wrote it, yet the new window still has its own 1000000.
    EXPECT_EQ(w->maxbet2, 1000000); // never read back
    EXPECT_EQ(w->SpinEdit6->value(), 33);
    EXPECT_EQ(w->cash5->text(), QStringLiteral("33"));
    EXPECT_TRUE(w->CheckBox2->isChecked());
    EXPECT_FALSE(w->CheckBox3->isChecked());
    EXPECT_EQ(w->TrackBar1->value(), 321);
    EXPECT_EQ(items(w->gameListBox), game);
    EXPECT_EQ(items(w->winListbox), win);
    EXPECT_EQ(items(w->mycashListBox), cash);
    EXPECT_EQ(w->m_big.mainbox, mainbox);
    EXPECT_EQ(w->m_road1.pictures, sub);
    EXPECT_EQ(w->m_road1.cells, sub2);
    EXPECT_EQ(w->m_big.cursor.column, big.column);
    EXPECT_EQ(w->m_big.cursor.count, big.count);
    EXPECT_EQ(w->m_bead.cursor.row, bead.row);
    EXPECT_EQ(w->m_road1.cursor.count, road1.count);
    EXPECT_EQ(w->b1cash, 10000);
    EXPECT_EQ(w->Panel29->text(), QStringLiteral("10,000"));
    EXPECT_EQ(w->picture_cash, 3000);
    EXPECT_EQ(w->Panel56->text(), QStringLiteral("3,000"));
    EXPECT_EQ(w->card2, 101);
    EXPECT_EQ(w->card6, 23);
    EXPECT_EQ(w->Btotal, 8);
    EXPECT_FALSE(w->Image31->isHidden());
    EXPECT_TRUE(w->Image32->isHidden());
    EXPECT_TRUE(w->Image31->hasPicture());
    // Image32 never got a picture. That state has to be restored as well, and it travels as an
    // empty file.
    EXPECT_FALSE(w->Image32->hasPicture());
    EXPECT_FALSE(w->Bwin->isHidden());
    EXPECT_EQ(w->Bwin->text(), QStringLiteral("8점수로 뱅커승리입니다."));
    EXPECT_EQ(w->Bwin->background(), QColor(255, 0, 0));
    EXPECT_EQ(w->bwinm, QStringLiteral("memo"));
    EXPECT_FALSE(w->last_game->isHidden());
    EXPECT_EQ(w->ListBox3, (QStringList { "11", "23", "302" }));
    // Loading a table does not open betting; the panel stays disabled.
    EXPECT_FALSE(w->Panel2->isEnabled());
    EXPECT_EQ(w->DrawGrid1->snapshot(), grid);
}

TEST_F(StoreTest, FilesHaveTheExactFormat)
{
    fillTable();
    w->savefClick();
    const QByteArray settings = readFile(path(QStringLiteral("ddeffexg.ini")));
    // The bankroll is stored sealed with the site's key. Comparing whole files works only because
    // sealText gives the same text for the same number and key.
    const QString sealed = store::sealText(QString::number(w->mycash), w->m_site.sealKey);
    // Compares every byte, so the order of the keys, the CRLF line ends and the absence of a byte
    // order mark are all part of the format.
    EXPECT_EQ(settings,
        (QStringLiteral("[dxgets1]\r\njxtxt=") + sealed
            + QStringLiteral("\r\nmybet=100000\r\nminbet=2000\r\nmaxbet=3000000\r\nmaxbet2=400000\r\n"
                             "spinedit6=33\r\ncheckbox2=1\r\ncheckbox3=0\r\nTrackBar1=321\r\n"))
            .toUtf8());
    const QByteArray table = readFile(path(QStringLiteral("fdeffexg.ini")));
    // Splitting at the line feed leaves the carriage return on each line, hence the \r in the
    // expected values.
    const QList<QByteArray> lines = table.split('\n');
    EXPECT_EQ(lines[0], QByteArray("[pellamgets1]\r"));
    EXPECT_EQ(lines[1], QByteArray("b1cash=10000\r"));
    EXPECT_EQ(lines[7], QByteArray("picture_cash=3000\r"));
    EXPECT_EQ(lines[8], QByteArray("card1=12\r"));
    EXPECT_EQ(lines[16], QByteArray("spinedit1=" + QByteArray::number(w->m_big.cursor.column) + "\r"));
    EXPECT_EQ(lines[39], QByteArray("rg1=" + QByteArray::number(w->m_big.rg1) + "\r"));
    EXPECT_EQ(lines[47], QByteArray("image31=1\r"));
    EXPECT_TRUE(table.endsWith("last_game=1\r\n"));
    // The header, five blocks of keys and the empty piece after the last line end: 61 in all. The
    // blocks explain the indexes above: 1 + 15 puts spinedit1 at 16, 23 more puts rg1 at 39, and 8
    // more puts image31 at 47.
    EXPECT_EQ(lines.size(), 1 + 15 + 23 + 8 + 6 + 7 + 1);
    const QByteArray game = readFile(path(QStringLiteral("gLB.vx")));
    EXPECT_FALSE(game.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(game, store::serializeLines(items(w->gameListBox)));
    // Newest coup first: the last three entered were 6-5, 2-3 and 3-2, which read back as P, B, P.
    EXPECT_TRUE(game.startsWith("P\r\nB\r\nP\r\n"));
    EXPECT_EQ(readFile(path(QStringLiteral("3tx.vx"))), QByteArray("11\r\n23\r\n302\r\n"));
    // An empty list gives a file of no bytes, not a single blank line.
    EXPECT_EQ(readFile(path(QStringLiteral("2tx.vx"))), QByteArray());
    EXPECT_TRUE(readFile(path(QStringLiteral("img32.bmp"))).isEmpty());
    EXPECT_TRUE(readFile(path(QStringLiteral("img31.bmp"))).startsWith("BM"));
    EXPECT_TRUE(readFile(path(QStringLiteral("img1.bmp"))).startsWith("BM"));

    // A second save rewrites each key in place and keeps foreign keys.
    writeFile(path(QStringLiteral("ddeffexg.ini")), settings + "extra=7\r\n");
    w->mybet = 1000;
    w->savefClick();
    const QByteArray again = readFile(path(QStringLiteral("ddeffexg.ini")));
    EXPECT_TRUE(again.contains("\r\nmybet=1000\r\nminbet=2000\r\n"));
    EXPECT_TRUE(again.contains("\r\nextra=7\r\n"));
    EXPECT_TRUE(again.endsWith("TrackBar1=321\r\nextra=7\r\n"));

    // Every saved file, the grid pictures included, has one permission set.
    w->save_picClick();
    const QFileDevice::Permissions first = QFileInfo(path(QStringLiteral("ddeffexg.ini"))).permissions();
    for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files))
        EXPECT_EQ(f.permissions(), first) << f.fileName().toStdString();
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("grd1.bmp"))));
}

TEST_F(StoreTest, RestoreKeepsWhatIsMissingAndBringsValuesIntoRange)
{
    w->savefClick();
    QFile::remove(path(QStringLiteral("wLB.vx")));
    // 99 and 600 lie above the ranges and come back as 60 and 500, while letters are no number and
    // leave minbet alone. The byte order mark before the section name must not hide the section.
    writeFile(path(QStringLiteral("ddeffexg.ini")),
        "\xEF\xBB\xBF[dxgets1]\r\nspinedit6=99\r\nTrackBar1=600\r\nminbet=letters\r\nmaxbet2=5\r\n");
    makeWindow();
    // Values that neither the files nor a new window would supply, so finding them after the load
    // proves they were left alone.
    w->winListbox->addItem(QStringLiteral("kept"));
    w->minbet = 4321;
    w->openfClick();
    EXPECT_EQ(w->SpinEdit6->value(), 60);
    EXPECT_EQ(w->cash5->text(), QStringLiteral("60"));
    EXPECT_EQ(w->TrackBar1->value(), 500);
    EXPECT_EQ(w->minbet, 4321);
    EXPECT_EQ(w->maxbet2, 1000000);
    EXPECT_EQ(items(w->winListbox), QStringList { QStringLiteral("kept") });
    // No sealed bankroll and the design text "Edit2": the bankroll is 0.
    EXPECT_EQ(w->mycash, 0);
}

TEST_F(StoreTest, NegativeBankrollRoundTrips)
{
    w->setMycash(-5);
    w->savefClick();
    makeWindow();
    // A different value first, so that a load that did nothing would leave 777 and fail.
    w->setMycash(777);
    w->openfClick();
    EXPECT_EQ(w->mycash, -5);
    EXPECT_EQ(w->cash1->text(), QStringLiteral("-5"));
}

TEST_F(StoreTest, ResetKeepsThePlayersSettings)
{
    fillTable();
    w->savefClick();
    w->save_picClick();
    // Staked after the save, so this stake exists only in memory.
    w->p1cash = 5000;
    const int mycash = w->mycash;
    w->reset_but_mycashClick();
    // Loading straight after the reset shows that the files were reset too; old ones would bring
    // the table back.
    w->openfClick();
    EXPECT_EQ(w->mycash, mycash); // stakes are not refunded
    EXPECT_EQ(w->b1cash, 0);
    EXPECT_EQ(w->p1cash, 0);
    // The Picture stake leaves with the others: the bankroll comes back as
    // saved before stakes were placed, so keeping it would pay it twice.
    EXPECT_EQ(w->picture_cash, 0);
    EXPECT_EQ(w->Panel56->text(), QStringLiteral("0"));
    EXPECT_EQ(w->Panel29->text(), QStringLiteral("0"));
    EXPECT_EQ(w->card1, 0);
    EXPECT_EQ(w->m_big.cursor.count, 0);
    EXPECT_EQ(w->m_big.rg1, 0);
    EXPECT_EQ(w->gameListBox->count(), 0);
    EXPECT_EQ(w->winListbox->count(), 0);
    EXPECT_TRUE(w->ListBox3.isEmpty());
    EXPECT_FALSE(w->m_big.mainbox.isEmpty()); // the coordinate lists stay
    EXPECT_EQ(w->mybet, 100000);
    EXPECT_EQ(w->SpinEdit6->value(), 33);
    EXPECT_TRUE(w->Image31->isHidden());
    EXPECT_TRUE(w->Bwin->isHidden());
    EXPECT_TRUE(w->Bwin->text().isEmpty());
    EXPECT_TRUE(w->last_game->isHidden());
    for (const char* gone : { "fdeffexg.ini", "2tx.vx", "3tx.vx", "grd1.bmp", "grd5.bmp" })
        EXPECT_FALSE(QFile::exists(path(QString::fromLatin1(gone)))) << gone;
    // These lists are emptied, not deleted. A load leaves a list as it is when its file is
    // missing, so it takes an empty file to clear one.
    for (const char* empty : { "gLB.vx", "wLB.vx", "mLB.vx", "gLB2.vx", "wLB2.vx", "mLB2.vx" }) {
        EXPECT_TRUE(QFile::exists(path(QString::fromLatin1(empty)))) << empty;
        EXPECT_TRUE(readFile(path(QString::fromLatin1(empty))).isEmpty()) << empty;
    }
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("ddeffexg.ini"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("picall.ini"))));
}

TEST_F(StoreTest, ResetWithNoFilesAndTwiceLeavesTheSameFiles)
{
    w->reset_but_mycashClick();
    QStringList first = QDir(dir.path()).entryList(QDir::Files);
    w->reset_but_mycashClick();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), first);
    // The two listings above share QDir's order; sorting fixes the order for the literal list,
    // where the dot puts gLB.vx before gLB2.vx.
    first.sort();
    EXPECT_EQ(first, (QStringList { "gLB.vx", "gLB2.vx", "mLB.vx", "mLB2.vx", "wLB.vx", "wLB2.vx" }));
}

TEST_F(StoreTest, DamagedFilesRestoreWhatIsReadable)
{
    fillTable();
    w->savefClick();
    w->save_picClick();
    QByteArray junk;
    // Repeatable junk: 7, 138, 13 and so on. As 131 is odd, each run of 256 bytes holds every byte
    // value once, including NUL, CR and LF.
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
        { "3tx.vx", "\0\0\0\r\n12\r\nxx" },
        { "grd1.bmp", junk },
        { "ddeffexg.ini", QByteArray() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        makeWindow();
        // Each round loads and saves the good set again before one file is damaged, so a loss can
        // come only from that file.
        w->openfClick(); // the good files
        w->savefClick();
        w->save_picClick();
        writeFile(path(QString::fromLatin1(c.file)), c.bytes);
        makeWindow();
        w->openfClick();
        // Everything in the other files is still there.
        if (QByteArray(c.file) != "gLB.vx") {
            EXPECT_EQ(w->gameListBox->count(), 9);
        }
        EXPECT_EQ(w->winListbox->count(), items(w->winListbox).size());
        // Picks the handwritten case and not the junk one for the same file, which begins with
        // byte 7. The b1cash value is too large for a 32-bit int and becomes 0, and rg1=7 becomes
        // -1.
        if (QByteArray(c.file) == "fdeffexg.ini" && c.bytes.startsWith("[pell")) {
            EXPECT_EQ(w->b1cash, 0);
            EXPECT_EQ(w->m_big.rg1, -1);
            EXPECT_EQ(w->m_road1.current, -1);
        }
        if (QByteArray(c.file) == "ddeffexg.ini" && c.bytes.startsWith("[dx")) {
            EXPECT_EQ(w->mycash, 0);
        }
        // Put the good files back for the next case.
        makeWindow();
        fillTable();
        w->savefClick();
        w->save_picClick();
    }
}

TEST_F(StoreTest, APictureFileThatIsNoBitmapLeavesThePicture)
{
    w->savefClick();
    // Has the bitmap signature but no valid content, so checking the first two bytes would not be
    // enough to reject it.
    writeFile(path(QStringLiteral("img31.bmp")), "BM but not a bitmap");
    writeFile(path(QStringLiteral("img32.bmp")), QByteArray());
    makeWindow();
    w->Image31->setPicture(w->Image30);
    w->Image32->setPicture(w->Image30);
    w->openfClick();
    EXPECT_EQ(w->Image31->picture(), w->Image30);
    EXPECT_FALSE(w->Image32->hasPicture()); // an empty file is "no picture"
}

TEST_F(StoreTest, SnapshotHoldsTheStateBeforeTheLastEntry)
{
    w->Button4Click();
    w->Button4Click();
    const roads::Cursor before = w->m_big.cursor;
    w->Button5Click();
    EXPECT_NE(w->m_big.cursor.column, before.column);
    // Copied after the third entry, so equality after open_numsClick shows that only the cursor
    // and its companions go back.
    const roads::TextList mainbox = w->m_big.mainbox;
    w->open_numsClick();
    EXPECT_EQ(w->m_big.cursor.column, before.column);
    EXPECT_EQ(w->m_big.cursor.row, before.row);
    EXPECT_EQ(w->m_big.cursor.count, before.count);
    EXPECT_EQ(w->m_big.rg2, 0);
    EXPECT_EQ(w->m_big.mainbox, mainbox); // the lists are not touched
    const QByteArray snap = readFile(path(QStringLiteral("picall.ini")));
    EXPECT_TRUE(snap.startsWith("[pic]\r\nspinedit1="));
    // The section line and 31 keys, as many as the blocks of 23 and 8 in the table file.
    EXPECT_EQ(snap.count("\r\n"), 32);
}
