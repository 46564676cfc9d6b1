// The saved table as the window draws it: the road grids and the card and
// prediction pictures are painted and encoded here, so their files, and
// what a restart shows from them, are checked on the window. The files'
// other contents are the table's (tests/table/test_files.cpp).
#include "windowfixture.h"

#include "../table/filledtable.h"
#include "betting/amount.h"
#include "widgets.h"

#include <QCoreApplication>

class FilesWindowTest : public WindowTest {
protected:
    template <class T = QWidget> T* widget(const QString& name) const { return w->findChild<T*>(name); }
    const table::State& s() const { return w->table().state(); }
    // The animations' steps and the window's own events.
    static void drain()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void fill()
    {
        filled::fillTable(w->table(), [] { drain(); });
        drain();
    }
    std::array<QImage, 5> gridSnapshots() const
    {
        std::array<QImage, 5> out;
        for (int g = 0; g < 5; ++g)
            out[std::size_t(g)] = widget<RoadGrid>(QStringLiteral("DrawGrid%1").arg(g + 1))->snapshot();
        return out;
    }
};

TEST_F(FilesWindowTest, WholeTableSurvivesARestart)
{
    fill();
    w->savefClick();
    w->save_picClick();
    const std::array<QImage, 5> grids = gridSnapshots();
    const int mycash = s().money.bankroll();

    makeWindow();
    w->openfClick();
    drain();
    EXPECT_EQ(gridSnapshots(), grids);
    // The first player card was dealt; the player drew no third card.
    EXPECT_FALSE(widget(QStringLiteral("Image31"))->isHidden());
    EXPECT_TRUE(widget<Picture>(QStringLiteral("Image31"))->hasPicture());
    EXPECT_TRUE(widget(QStringLiteral("Image33"))->isHidden());
    EXPECT_FALSE(widget<Picture>(QStringLiteral("Image33"))->hasPicture());
    auto* pwin = widget<Panel>(QStringLiteral("Pwin"));
    EXPECT_FALSE(pwin->isHidden());
    EXPECT_EQ(pwin->text(), QStringLiteral("6점수로 플레이어승리입니다."));
    EXPECT_EQ(pwin->background(), QColor(0, 0, 255));
    EXPECT_FALSE(widget(QStringLiteral("Bwin"))->isHidden());
    EXPECT_FALSE(widget(QStringLiteral("last_game"))->isHidden());
    EXPECT_FALSE(widget(QStringLiteral("Panel2"))->isEnabled());
    const std::pair<const char*, QString> amounts[] = {
        { "cash1", betting::amountText(mycash) },
        { "cash2", QStringLiteral("100,000") },
        { "cash3", QStringLiteral("2,000") },
        { "cash5", QStringLiteral("33") },
        { "Panel29", QStringLiteral("10,000") },
        { "Panel56", QStringLiteral("3,000") },
    };
    for (const auto& [name, text] : amounts)
        EXPECT_EQ(widget<QLabel>(QLatin1String(name))->text(), text) << name;
}

TEST_F(FilesWindowTest, PicturesAreSavedAsBitmapsOfWhatIsShown)
{
    fill();
    w->savefClick();
    w->save_picClick();
    EXPECT_TRUE(readFile(path(QStringLiteral("img31.bmp"))).startsWith("BM"));
    // No third player card: no picture, an empty file.
    EXPECT_TRUE(readFile(path(QStringLiteral("img33.bmp"))).isEmpty());
    EXPECT_TRUE(readFile(path(QStringLiteral("img1.bmp"))).startsWith("BM"));
    for (int g = 1; g <= 5; ++g)
        EXPECT_TRUE(readFile(path(QStringLiteral("grd%1.bmp").arg(g))).startsWith("BM")) << g;
}

TEST_F(FilesWindowTest, APictureFileThatIsNoBitmapLeavesThePicture)
{
    w->savefClick();
    writeFile(path(QStringLiteral("img31.bmp")), "BM but not a bitmap");
    writeFile(path(QStringLiteral("img32.bmp")), QByteArray());
    makeWindow();
    // Cards on the table.
    setShoe(filled::kLastShoe);
    w->Button1Click();
    drain();
    auto* first = widget<Picture>(QStringLiteral("Image31"));
    auto* second = widget<Picture>(QStringLiteral("Image32"));
    const QImage shown = first->picture();
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(second->hasPicture());
    w->openfClick();
    drain();
    EXPECT_EQ(first->picture(), shown);
    EXPECT_FALSE(second->hasPicture()); // an empty file is "no picture"
}

// Truncated and wrong-kind pictures: the grid and the prediction picture
// keep what they show, and the rest of the table is restored.
TEST_F(FilesWindowTest, TruncatedAndWrongKindPicturesLeaveWhatIsShown)
{
    w->Button4Click();
    w->Button5Click();
    w->savefClick();
    w->save_picClick();
    const QByteArray grid = readFile(path("grd1.bmp"));
    writeFile(path("grd1.bmp"), grid.left(grid.size() / 2));
    writeFile(path("img1.bmp"), "not a bitmap at all");
    writeFile(path("picall.ini"), grid.left(4096)); // a bitmap where an INI file belongs
    makeWindow();
    const QImage prediction = widget<Picture>(QStringLiteral("Image24"))->picture();
    ASSERT_FALSE(prediction.isNull());
    w->openfClick();
    w->open_numsClick();
    drain();
    EXPECT_EQ(s().board.big.cells.size(), 2);
    EXPECT_EQ(s().board.big.cursor.column, 1);
    EXPECT_EQ(widget<Picture>(QStringLiteral("Image24"))->picture(), prediction); // kept its own picture
}
