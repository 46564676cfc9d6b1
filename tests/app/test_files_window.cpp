// The saved table as the window draws it: the road grids and the card and
// prediction pictures are painted and encoded here, so their files, and
// what a restart shows from them, are checked on the window. The files'
// other contents are the table's (tests/table/test_files.cpp).
#include "windowfixture.h"

#include "../table/filledtable.h"
#include "betting/amount.h"
#include "widgets/panel.h"
#include "widgets/picture.h"
#include "widgets/roadgrid.h"

#include <QCoreApplication>

class FilesWindowTest : public WindowTest {
protected:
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
            out[std::size_t(g)] = ui->find<RoadGrid>(controls::grid(g))->snapshot();
        return out;
    }
};

TEST_F(FilesWindowTest, WholeTableSurvivesARestart)
{
    fill();
    steps().save();
    steps().savePictures();
    const std::array<QImage, 5> grids = gridSnapshots();
    const int mycash = s().money.bankroll();

    makeWindow();
    steps().restore();
    drain();
    EXPECT_EQ(gridSnapshots(), grids);
    // The first player card was dealt; the player drew no third card.
    EXPECT_FALSE(ui->find(Control::Card1)->isHidden());
    EXPECT_TRUE(ui->find<Picture>(Control::Card1)->hasPicture());
    EXPECT_TRUE(ui->find(Control::Card3)->isHidden());
    EXPECT_FALSE(ui->find<Picture>(Control::Card3)->hasPicture());
    auto* pwin = ui->find<Panel>(Control::PlayerBanner);
    EXPECT_FALSE(pwin->isHidden());
    EXPECT_EQ(pwin->text(), QStringLiteral("6점수로 플레이어승리입니다."));
    EXPECT_EQ(pwin->background(), QColor(0, 0, 255));
    EXPECT_FALSE(ui->find(Control::BankerBanner)->isHidden());
    EXPECT_FALSE(ui->find(Control::LastCoupNotice)->isHidden());
    EXPECT_FALSE(ui->find(Control::BettingControls)->isEnabled());
    const std::pair<Control, QString> amounts[] = {
        { Control::Bankroll, betting::amountText(mycash) },
        { Control::ChipValue, QStringLiteral("100,000") },
        { Control::MinimumStake, QStringLiteral("2,000") },
        { Control::Countdown, QStringLiteral("33") },
        { Control::BankerArea, QStringLiteral("10,000") },
        { Control::PictureArea, QStringLiteral("3,000") },
    };
    for (const auto& [control, text] : amounts)
        EXPECT_EQ(ui->text(control), text) << controls::objectName(control).toStdString();
}

TEST_F(FilesWindowTest, PicturesAreSavedAsBitmapsOfWhatIsShown)
{
    fill();
    steps().save();
    steps().savePictures();
    EXPECT_TRUE(readFile(path(QStringLiteral("img31.bmp"))).startsWith("BM"));
    // No third player card: no picture, an empty file.
    EXPECT_TRUE(readFile(path(QStringLiteral("img33.bmp"))).isEmpty());
    EXPECT_TRUE(readFile(path(QStringLiteral("img1.bmp"))).startsWith("BM"));
    for (int g = 1; g <= 5; ++g)
        EXPECT_TRUE(readFile(path(QStringLiteral("grd%1.bmp").arg(g))).startsWith("BM")) << g;
}

TEST_F(FilesWindowTest, APictureFileThatIsNoBitmapLeavesThePicture)
{
    steps().save();
    writeFile(path(QStringLiteral("img31.bmp")), "BM but not a bitmap");
    writeFile(path(QStringLiteral("img32.bmp")), QByteArray());
    makeWindow();
    // Cards on the table.
    setShoe(filled::kLastShoe);
    steps().deal();
    drain();
    auto* first = ui->find<Picture>(Control::Card1);
    auto* second = ui->find<Picture>(Control::Card2);
    const QImage shown = first->picture();
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(second->hasPicture());
    steps().restore();
    drain();
    EXPECT_EQ(first->picture(), shown);
    EXPECT_FALSE(second->hasPicture()); // an empty file is "no picture"
}

// Truncated and wrong-kind pictures: the grid and the prediction picture
// keep what they show, and the rest of the table is restored.
TEST_F(FilesWindowTest, TruncatedAndWrongKindPicturesLeaveWhatIsShown)
{
    w->table().record(roads::Entry::Banker);
    w->table().record(roads::Entry::Player);
    steps().save();
    steps().savePictures();
    const QByteArray grid = readFile(path("grd1.bmp"));
    writeFile(path("grd1.bmp"), grid.left(grid.size() / 2));
    writeFile(path("img1.bmp"), "not a bitmap at all");
    writeFile(path("picall.ini"), grid.left(4096)); // a bitmap where an INI file belongs
    makeWindow();
    const QImage prediction = ui->find<Picture>(Control::Prediction1)->picture();
    ASSERT_FALSE(prediction.isNull());
    steps().restore();
    steps().restoreCursors();
    drain();
    EXPECT_EQ(s().board.big.cells.size(), 2);
    EXPECT_EQ(s().board.big.cursor.column, 1);
    EXPECT_EQ(ui->find<Picture>(Control::Prediction1)->picture(), prediction); // kept its own picture
}
