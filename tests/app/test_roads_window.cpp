#include "windowfixture.h"

#include <QCoreApplication>

namespace {
QColor centre(RoadGrid* g, int column, int row)
{
    const QImage img = g->snapshot();
    return img.pixelColor(g->cellRect(column, row).center());
}
bool isRed(const QColor& c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; }
bool isBlue(const QColor& c) { return c.blue() > 150 && c.red() < 90; }
bool isGreen(const QColor& c) { return c.green() > 120 && c.red() < 90 && c.blue() < 90; }
bool isWhite(const QColor& c) { return c.red() > 240 && c.green() > 240 && c.blue() > 240; }

} // namespace

class RoadsTest : public WindowTest {
protected:
    // A new game: reset, then the burn restarts the big road.
    void newGame()
    {
        w->reset_but_mycashClick();
        w->BitBtn1Click();
    }
    // A settled coup of the given result, as the settlement records it.
    void coup(char result)
    {
        const std::pair<int, int> totals = result == 'P' ? std::pair { 8, 2 }
            : result == 'B'                              ? std::pair { 2, 8 }
            : result == 'S'                              ? std::pair { 2, 6 }
                                                         : std::pair { 4, 4 };
        w->Ptotal = totals.first;
        w->Btotal = totals.second;
        w->Button18Click();
    }
};

TEST_F(RoadsTest, MarksArePaintedAndSurviveARepaint)
{
    w->resize(1920, 1080);
    newGame();
    coup('B');
    coup('P');
    coup('T');
    coup('S');
    EXPECT_TRUE(isRed(centre(w->DrawGrid1, 0, 0)));
    EXPECT_TRUE(isBlue(centre(w->DrawGrid1, 1, 0)));
    EXPECT_TRUE(isGreen(centre(w->DrawGrid1, 1, 1)));
    EXPECT_TRUE(isWhite(centre(w->DrawGrid1, 5, 5)));
    // The Super 6 disc carries a white 6 at its centre; around it, red.
    EXPECT_TRUE(isRed(w->DrawGrid1->snapshot().pixelColor(w->DrawGrid1->cellRect(2, 0).center() + QPoint(-7, 0))));
    // Bead plate: four results down column 0.
    EXPECT_TRUE(isRed(centre(w->DrawGrid2, 0, 0)));
    EXPECT_TRUE(isBlue(centre(w->DrawGrid2, 0, 1)));
    EXPECT_TRUE(isGreen(centre(w->DrawGrid2, 0, 2)));
    EXPECT_TRUE(isRed(centre(w->DrawGrid2, 0, 3)));

    const QImage before = w->DrawGrid1->snapshot();
    w->hide();
    w->show();
    w->repaint();
    EXPECT_EQ(w->DrawGrid1->snapshot(), before);
    w->DrawGrid1->clearMarks();
    EXPECT_TRUE(isWhite(centre(w->DrawGrid1, 0, 0)));
}

TEST_F(RoadsTest, DerivedRoadsStartAtTheirThresholds)
{
    newGame();
    const char results[] = "BPBPBP"; // six entries: no derived road yet
    for (const char* r = results; *r; ++r)
        coup(*r);
    EXPECT_TRUE(w->m_road1.cells.isEmpty());
    coup('T'); // the 7th entry is a tie: nothing reaches road 1
    EXPECT_TRUE(w->m_road1.cells.isEmpty());
    coup('B');
    EXPECT_EQ(w->m_road1.cells.size(), 1);
    EXPECT_EQ(w->m_road1.cells.first(), QStringLiteral("0,0"));
    EXPECT_TRUE(isRed(centre(w->DrawGrid3, 0, 0)) || isWhite(centre(w->DrawGrid3, 0, 0)));
    for (int i = 0; i < 3; ++i)
        coup('P'); // entries 9 … 11
    EXPECT_EQ(w->m_road2.cells.size(), 1);
    EXPECT_TRUE(w->m_road3.cells.isEmpty());
    for (int i = 0; i < 5; ++i)
        coup('B'); // entries 12 … 16
    EXPECT_EQ(w->m_road3.cells.size(), 1);
    // The prediction panel shows, for each road, the mark its next Banker
    // and Player steps paint: always opposite colours, the hint naming the
    // Banker row's colour.
    const struct {
        const roads::DerivedRoad& road;
        Picture *banker, *player;
    } panel[3] = { { w->m_road1, w->Image24, w->Image25 }, { w->m_road2, w->Image26, w->Image27 },
        { w->m_road3, w->Image28, w->Image29 } };
    for (const auto& p : panel) {
        EXPECT_EQ(p.banker->picture(), w->markImage(p.road.bankerRowPicture()));
        EXPECT_EQ(p.player->picture(), w->markImage(p.road.playerRowPicture()));
        EXPECT_NE(p.road.bankerRowPicture(), p.road.playerRowPicture());
        EXPECT_EQ(p.banker->toolTip(), p.road.hint());
        EXPECT_EQ(p.road.hint(),
            p.road.bankerRowPicture() == p.road.red() ? QStringLiteral("banker") : QStringLiteral("player"));
    }
    // Road 1 swapped on its fifth repeat (the reset leaves both side flags on
    // the Banker side, so its first Banker step already counts as a repeat).
    EXPECT_TRUE(w->m_road1.swapped);
}

TEST_F(RoadsTest, PredictionPanelStartsRedAboveBlueBelow)
{
    EXPECT_EQ(w->Image24->picture(), w->markImage(18));
    EXPECT_EQ(w->Image25->picture(), w->markImage(19));
    EXPECT_EQ(w->Image26->picture(), w->markImage(20));
    EXPECT_EQ(w->Image27->picture(), w->markImage(21));
    EXPECT_EQ(w->Image28->picture(), w->markImage(22));
    EXPECT_EQ(w->Image29->picture(), w->markImage(23));
    for (Picture* p : { w->Image24, w->Image26, w->Image28 })
        EXPECT_EQ(p->toolTip(), QStringLiteral("banker"));
}

TEST_F(RoadsTest, UndoRedrawsTheBigRoadOnly)
{
    newGame();
    coup('B');
    coup('P');
    coup('B');
    w->Button24Click();
    EXPECT_EQ(items(w->gameListBox), (QStringList { "P", "B" }));
    EXPECT_EQ(w->m_big.mainbox.toStringList().mid(0, 2), (QStringList { "1,0", "0,0" }));
    EXPECT_TRUE(isRed(centre(w->DrawGrid1, 0, 0)));
    EXPECT_TRUE(isBlue(centre(w->DrawGrid1, 1, 0)));
    EXPECT_TRUE(isWhite(centre(w->DrawGrid1, 2, 0)));
    EXPECT_TRUE(isWhite(centre(w->DrawGrid2, 0, 0)));
    // No cursor moved back: the next Banker lands at (2,1), the bead at (0,3).
    coup('B');
    EXPECT_EQ(w->m_big.mainbox.first(), QStringLiteral("2,1"));
    EXPECT_EQ(w->m_bead.mainbox2.first(), QStringLiteral("0,3"));
}

TEST_F(RoadsTest, UndoOfATieKeepsTheDerivedLists)
{
    newGame();
    for (const char* r = "BPBPBPBB"; *r; ++r)
        coup(*r);
    coup('T');
    const QStringList road1 = w->m_road1.cells;
    w->Button24Click();
    EXPECT_EQ(w->m_road1.cells, road1);
    w->Button24Click(); // now a Banker: the derived lists lose their newest item
    EXPECT_EQ(w->m_road1.cells.size(), road1.size() - 1);
}

TEST_F(RoadsTest, UndoOnOneItemAndOnAnEmptyRecord)
{
    newGame();
    coup('P');
    w->Button24Click();
    EXPECT_EQ(items(w->gameListBox), QStringList { "P" });
    EXPECT_EQ(w->m_big.mainbox, QStringList { "0,0" });
    EXPECT_TRUE(isBlue(centre(w->DrawGrid1, 0, 0)));

    // Results entered by hotkey write no game record: undo does nothing.
    makeWindow();
    newGame();
    w->Button4Click();
    w->Button5Click();
    const QImage grid = w->DrawGrid1->snapshot();
    w->Button24Click();
    EXPECT_EQ(w->m_big.mainbox.size(), 2);
    EXPECT_EQ(w->DrawGrid1->snapshot(), grid);
}

TEST_F(RoadsTest, EmptyingTheListsKeepsTheMarks)
{
    newGame();
    coup('B');
    coup('P');
    const QImage grid = w->DrawGrid1->snapshot();
    w->Button25Click();
    EXPECT_EQ(w->gameListBox->count(), 0);
    EXPECT_TRUE(w->m_big.mainbox.isEmpty());
    EXPECT_TRUE(w->m_bead.mainbox2.isEmpty());
    EXPECT_EQ(w->DrawGrid1->snapshot(), grid);
    coup('P');
    EXPECT_EQ(w->m_big.mainbox, QStringList { "1,1" }); // continues from the cursors
    w->gameListBox->clear();
    w->Button24Click();
    EXPECT_EQ(w->m_big.mainbox.size(), 1);
}

TEST_F(RoadsTest, ClearingTheTableResetsAndReloads)
{
    w->setMycash(5000);
    w->savefClick();
    newGame();
    coup('B');
    w->remove_screenClick();
    EXPECT_EQ(w->m_big.cursor.count, 0);
    EXPECT_EQ(w->gameListBox->count(), 0);
    EXPECT_TRUE(isWhite(centre(w->DrawGrid1, 0, 0)));
    EXPECT_EQ(w->mycash, 5000);
}

TEST_F(RoadsTest, EntriesDuringARecordingWaitTheirTurn)
{
    newGame();
    // A hotkey that arrives while a settlement is recording its result.
    bool fired = false;
    QTimer::singleShot(0, w.get(), [&] {
        fired = true;
        w->HotKeyPressed(w->MY_ID1 ? w->MY_ID1 : 0);
        w->Button5Click();
    });
    coup('B');
    EXPECT_TRUE(fired);
    EXPECT_EQ(w->m_big.mainbox, (QStringList { "1,0", "0,0" }));
    EXPECT_EQ(w->m_bead.mainbox2, (QStringList { "0,1", "0,0" }));
}

TEST_F(RoadsTest, SwapStateFollowsThePicturesAcrossARestart)
{
    newGame();
    w->m_road1.swapped = true;
    w->m_road1.run = 0;
    w->Button11Click(); // paints and refreshes the prediction panel
    EXPECT_EQ(w->Image24->toolTip(), QStringLiteral("player"));
    w->savefClick();
    makeWindow();
    w->openfClick();
    EXPECT_TRUE(w->m_road1.swapped);
    EXPECT_EQ(w->Image24->toolTip(), QStringLiteral("player"));
    EXPECT_EQ(w->Image24->picture(), w->markImage(19));
    EXPECT_FALSE(w->m_road2.swapped);
}

// A burst of keys where each one arrives while the one before is still at
// work (in its yields): results, undo, empty and clear still take effect one
// after another in the order they came, exactly as when pressed slowly.
TEST_F(RoadsTest, AHotkeyBurstEndsAsTheKeysGiveInOrder)
{
    const int keys[] = { 1, 2, 3, 4, 5, 6, 8 };
    cards::Rng rng(21);
    std::vector<int> burst;
    for (int i = 0; i < 1000; ++i) {
        // Clears are rarer than results, as at a real table; the last key is a clear.
        const int r = cards::drawIndex(rng, 100);
        burst.push_back(r < 80 ? keys[r % 4] : r < 90 ? 5 : r < 96 ? 6 : 8);
    }
    burst.push_back(8);

    auto table = [&](TForm1& t, bool slowly) {
        t.MY_ID1 = 0xB001, t.MY_ID2 = 0xB002, t.MY_ID3 = 0xB003, t.MY_ID4 = 0xB004;
        t.MY_ID5 = 0xB005, t.MY_ID6 = 0xB006, t.MY_ID8 = 0xB008;
        // A game record to undo against.
        for (const char* letter : { "P", "B", "T" })
            t.gameListBox->insertItem(0, QString::fromLatin1(letter));
        std::size_t next = 0;
        if (!slowly) {
            t.m_onYield = [&] {
                if (next < burst.size())
                    t.HotKeyPressed(0xB000 + burst[next++]);
            };
        }
        while (next < burst.size())
            t.HotKeyPressed(0xB000 + burst[next++]);
        t.m_onYield = nullptr;
        QCoreApplication::processEvents();
    };

    // A thousand scoreboard steps with their snapshot files: the disk need
    // not be waited for.
    store::Transaction::setSyncToDisk(false);
    newGame();
    table(*w, false);
    QTemporaryDir other;
    TForm1 slow;
    slow.setDirectory(other.path());
    slow.m_pauseMs = 0;
    slow.m_fullScreen = false;
    slow.show();
    slow.reset_but_mycashClick(); // the same fresh table as newGame() gives
    slow.BitBtn1Click();
    table(slow, true);

    // The last key cleared the board.
    for (int c = 0; c < 40; ++c)
        for (int r = 0; r < 9; ++r)
            ASSERT_TRUE(isWhite(centre(w->DrawGrid1, c, r))) << c << ',' << r;
    EXPECT_EQ(w->m_big.cursor.count, 0);
    EXPECT_EQ(w->m_big.mainbox, slow.m_big.mainbox);
    EXPECT_EQ(w->m_bead.mainbox2, slow.m_bead.mainbox2);
    EXPECT_EQ(items(w->gameListBox), items(&*slow.gameListBox));
    EXPECT_EQ(w->m_road1.cells, slow.m_road1.cells);
    EXPECT_EQ(w->m_big.cursor.count, slow.m_big.cursor.count);
    EXPECT_EQ(w->DrawGrid1->snapshot(), slow.DrawGrid1->snapshot());
    EXPECT_EQ(w->DrawGrid2->snapshot(), slow.DrawGrid2->snapshot());
    store::Transaction::setSyncToDisk(true);
}
