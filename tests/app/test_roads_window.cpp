// The scoreboard as the window paints it: marks in their cells, the
// prediction pictures, the grids after an undo or a clearing, and the
// hotkeys.
#include "windowfixture.h"
#include "table/tablesteps.h"

#include "widgets/art.h"
#include "widgets/picture.h"
#include "widgets/roadgrid.h"
#include "window/globalkeys.h"
#include "store/transaction.h"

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

// The front of a shoe whose coup has the given result: naturals for Player,
// Banker and Tie; for Super 6 the player's 2 draws a ten and the banker's 6
// stands.
std::vector<int> coupCards(char result)
{
    std::vector<int> cards = result == 'P' ? std::vector<int> { 14, 11, 14, 11 }
        : result == 'B'                    ? std::vector<int> { 11, 14, 11, 14 }
        : result == 'S'                    ? std::vector<int> { 11, 13, 11, 13, 10 }
                                           : std::vector<int> { 14, 14, 14, 14 };
    cards.insert(cards.end(), 10, 10);
    return cards;
}
} // namespace

class RoadsTest : public WindowTest {
protected:
    // A new game: reset, then the burn restarts the big road.
    void newGame(TableWindow& window)
    {
        table::TableSteps(window.table()).reset();
        table::TableSteps(window.table()).burn();
    }
    void newGame() { newGame(*w); }
    // A coup of that result dealt and settled.
    void coup(TableWindow& window, char result)
    {
        table::TableSteps steps(window.table());
        steps.setShoe(coupCards(result));
        steps.deal();
        steps.settle();
        ASSERT_EQ(window.table().state().records.results.first(), QString(QLatin1Char(result)));
    }
    void coups(const char* results)
    {
        for (const char* r = results; *r; ++r)
            coup(*w, *r);
    }
    // Grid 1 (the big road) … 5.
    RoadGrid* grid(int n) const { return ui->find<RoadGrid>(controls::grid(n - 1)); }
    // Prediction picture 1 … 6.
    Picture* picture(int n) const { return ui->find<Picture>(controls::prediction(n - 1)); }
    const table::State& s() const { return w->table().state(); }
};

TEST_F(RoadsTest, MarksArePaintedAndSurviveARepaint)
{
    w->resize(1920, 1080);
    newGame();
    coups("BPTS");
    EXPECT_TRUE(isRed(centre(grid(1), 0, 0)));
    EXPECT_TRUE(isBlue(centre(grid(1), 1, 0)));
    EXPECT_TRUE(isGreen(centre(grid(1), 1, 1)));
    EXPECT_TRUE(isWhite(centre(grid(1), 5, 5)));
    // The Super 6 disc carries a white 6 at its centre; around it, red.
    EXPECT_TRUE(isRed(grid(1)->snapshot().pixelColor(grid(1)->cellRect(2, 0).center() + QPoint(-7, 0))));
    // Bead plate: four results down column 0.
    EXPECT_TRUE(isRed(centre(grid(2), 0, 0)));
    EXPECT_TRUE(isBlue(centre(grid(2), 0, 1)));
    EXPECT_TRUE(isGreen(centre(grid(2), 0, 2)));
    EXPECT_TRUE(isRed(centre(grid(2), 0, 3)));

    const QImage before = grid(1)->snapshot();
    w->hide();
    w->show();
    w->repaint();
    EXPECT_EQ(grid(1)->snapshot(), before);
    grid(1)->clearMarks();
    EXPECT_TRUE(isWhite(centre(grid(1), 0, 0)));
    // Cleared, each grid is the empty grid again, dotted lines and all.
    for (int n = 1; n <= 5; ++n) {
        grid(n)->clearMarks();
        RoadGrid fresh(grid(n)->columns(), grid(n)->rows(), grid(n)->cellPx());
        fresh.resize(grid(n)->size());
        EXPECT_EQ(grid(n)->snapshot(), fresh.snapshot()) << "grid " << n;
    }
}

TEST(RoadGridCanvas, MarksOutsideTheShownColumnsAreKeptWhateverTheOrder)
{
    // The canvas holds only the columns shown until more are wanted; however
    // it grew, the grid shows the same pixels once it is as wide.
    const QImage mark = art::mark(1);
    auto marked = [&](RoadGrid& g) {
        g.paintMark(0, 0, mark);
        g.paintMark(47, 3, mark);
        g.paintMark(99, 5, mark);
    };
    auto widened = [](RoadGrid& g) {
        g.resize(2002, g.height());
        return g.snapshot();
    };
    RoadGrid wide(100, 6, 20);
    wide.resize(2002, wide.height());
    wide.snapshot(); // every column held before the first mark
    marked(wide);
    const QImage expected = wide.snapshot();
    for (const QPoint cell : { QPoint(0, 0), QPoint(47, 3), QPoint(99, 5) })
        ASSERT_NE(expected.pixelColor(wide.cellRect(cell.x(), cell.y()).center()), QColor(Qt::white)) << cell.x();
    RoadGrid fresh(100, 6, 20);
    const QImage empty = widened(fresh);

    // Marks painted beyond a narrow grid's edge.
    RoadGrid narrow(100, 6, 20);
    narrow.resize(200, narrow.height());
    marked(narrow);
    EXPECT_EQ(widened(narrow), expected);

    // A stored picture wider than the columns held so far.
    RoadGrid restored(100, 6, 20);
    restored.resize(120, restored.height());
    restored.drawStored(expected);
    EXPECT_EQ(widened(restored), expected);

    // Cleared while narrow, then widened: the empty grid.
    RoadGrid cleared(100, 6, 20);
    cleared.resize(200, cleared.height());
    marked(cleared);
    cleared.clearMarks();
    EXPECT_EQ(widened(cleared), empty);

    // Never resized or shown: the snapshot still has every cell it covers,
    // with no uncovered (black) pixel.
    RoadGrid hidden(100, 6, 20);
    const QImage shot = hidden.snapshot();
    ASSERT_EQ(shot.size(), hidden.size());
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ASSERT_NE(shot.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
}

TEST_F(RoadsTest, PredictionPanelStartsRedAboveBlueBelow)
{
    EXPECT_EQ(picture(1)->picture(), art::mark(18));
    EXPECT_EQ(picture(2)->picture(), art::mark(19));
    EXPECT_EQ(picture(3)->picture(), art::mark(20));
    EXPECT_EQ(picture(4)->picture(), art::mark(21));
    EXPECT_EQ(picture(5)->picture(), art::mark(22));
    EXPECT_EQ(picture(6)->picture(), art::mark(23));
    for (int n : { 1, 3, 5 })
        EXPECT_EQ(picture(n)->toolTip(), QStringLiteral("banker"));
}

// The prediction panel shows, for each road, the mark its next Banker and
// Player steps paint, and the hint naming the Banker row's colour.
TEST_F(RoadsTest, PredictionPanelFollowsTheRoads)
{
    newGame();
    coups("BPBPBPTBPPPBBBBB");
    ASSERT_TRUE(s().board.derived[0].swapped);
    EXPECT_TRUE(isRed(centre(grid(3), 0, 0)) || isWhite(centre(grid(3), 0, 0)));
    const std::pair<int, int> panel[3] = { { 1, 2 }, { 3, 4 }, { 5, 6 } };
    for (std::size_t r = 0; r < 3; ++r) {
        const roads::DerivedRoad& road = s().board.derived[r];
        EXPECT_EQ(picture(panel[r].first)->picture(), art::mark(road.bankerRowPicture())) << r;
        EXPECT_EQ(picture(panel[r].second)->picture(), art::mark(road.playerRowPicture())) << r;
        EXPECT_EQ(picture(panel[r].first)->toolTip(), road.hint()) << r;
    }
}

TEST_F(RoadsTest, UndoRedrawsTheBigRoadOnly)
{
    newGame();
    coups("BPB");
    w->table().takeBackNewest();
    EXPECT_EQ(ui->lines(Control::ResultsRecord), (QStringList { "P", "B" }));
    EXPECT_TRUE(isRed(centre(grid(1), 0, 0)));
    EXPECT_TRUE(isBlue(centre(grid(1), 1, 0)));
    EXPECT_TRUE(isWhite(centre(grid(1), 2, 0)));
    EXPECT_TRUE(isWhite(centre(grid(2), 0, 0)));

    // With one item nothing is taken back, and the big road is drawn again.
    makeWindow();
    newGame();
    coup(*w, 'P');
    w->table().takeBackNewest();
    EXPECT_TRUE(isBlue(centre(grid(1), 0, 0)));
}

TEST_F(RoadsTest, ClearingTheTableWipesTheGrids)
{
    newGame();
    coup(*w, 'B');
    ASSERT_TRUE(isRed(centre(grid(1), 0, 0)));
    w->table().clearTable();
    EXPECT_TRUE(isWhite(centre(grid(1), 0, 0)));
    EXPECT_TRUE(isWhite(centre(grid(2), 0, 0)));
}

// Which colour each side of a derived road paints survives a restart: kept
// in prediction.ini, and read from the banker-row picture's colour for a
// table saved before that file existed.
TEST_F(RoadsTest, SwapStateSurvivesARestartAlsoFromOldFiles)
{
    newGame();
    // After the reset both side flags are on the Banker side: the fifth
    // Banker step of road 1 swaps its colours.
    for (int i = 0; i < 5; ++i)
        steps().stepDerivedRoad(0, 0);
    ASSERT_TRUE(s().board.derived[0].swapped);
    EXPECT_EQ(picture(1)->toolTip(), QStringLiteral("player"));
    steps().save();
    makeWindow();
    ASSERT_FALSE(s().board.derived[0].swapped);
    steps().restore();
    EXPECT_TRUE(s().board.derived[0].swapped);
    EXPECT_EQ(picture(1)->toolTip(), QStringLiteral("player"));
    EXPECT_EQ(picture(1)->picture(), art::mark(19));
    EXPECT_FALSE(s().board.derived[1].swapped);

    ASSERT_TRUE(QFile::remove(path("prediction.ini")));
    makeWindow();
    steps().restore();
    EXPECT_TRUE(s().board.derived[0].swapped);
    EXPECT_FALSE(s().board.derived[1].swapped);
}

// A thousand hotkeys through the window's own hotkey path, pressed as fast
// as they come and pressed with the event loop running between them, end
// the same way: results, undo, empty and clear take effect in the order
// they came.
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

    auto press = [&](TableWindow& t, const QString& folder, bool slowly) {
        newGame(t);
        // A game record to undo against.
        writeFile(folder + QStringLiteral("/gLB.vx"), "T\r\nB\r\nP\r\n");
        table::TableSteps(t.table()).restore();
        ASSERT_EQ(t.table().state().records.results.size(), 3);
        for (int key : burst) {
            t.globalKeys().pressed(key);
            if (slowly)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
    };

    // A thousand scoreboard steps with their snapshot files: the disk need
    // not be waited for.
    store::Transaction::setSyncToDisk(false);
    press(*w, dir.path(), false);
    QTemporaryDir other;
    TableWindow slow;
    slow.setDirectory(other.path());
    slow.table().setPauseMs(0);
    slow.setFullScreen(false);
    slow.show();
    press(slow, other.path(), true);
    store::Transaction::setSyncToDisk(true);

    // The last key cleared the board.
    for (int c = 0; c < 40; ++c)
        for (int r = 0; r < 9; ++r)
            ASSERT_TRUE(isWhite(centre(grid(1), c, r))) << c << ',' << r;
    const table::State& fast = s();
    const table::State& other_ = slow.table().state();
    EXPECT_EQ(fast.board.big.cursor.count, 0);
    EXPECT_EQ(fast.board.big.cells, other_.board.big.cells);
    EXPECT_EQ(fast.board.bead.cells, other_.board.bead.cells);
    EXPECT_EQ(fast.records.results, other_.records.results);
    EXPECT_EQ(fast.board.derived[0].cells, other_.board.derived[0].cells);
    EXPECT_EQ(fast.board.big.cursor.count, other_.board.big.cursor.count);
    WindowDriver slowUi(slow);
    EXPECT_EQ(ui->lines(Control::ResultsRecord), slowUi.lines(Control::ResultsRecord));
    EXPECT_EQ(grid(1)->snapshot(), slowUi.find<RoadGrid>(Control::BigRoad)->snapshot());
    EXPECT_EQ(grid(2)->snapshot(), slowUi.find<RoadGrid>(Control::BeadPlate)->snapshot());
}
