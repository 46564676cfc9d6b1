#include "windowfixture.h"

#include "cards/cardcode.h"

#include <map>

TEST_F(WindowTest, ShoeBuildCutAndBurnInOrder)
{
    w->SpeedButton1Click();
    ASSERT_EQ(w->ListBox3.size(), 416);
    EXPECT_TRUE(w->ListBox2.isEmpty());
    EXPECT_EQ(w->Label4, QStringLiteral("416"));
    EXPECT_EQ(w->cardall_count, QStringLiteral("416"));
    std::map<QString, int> count;
    for (const QString& c : w->ListBox3)
        ++count[c];
    EXPECT_EQ(count.size(), 52u);
    EXPECT_EQ(w->guide2->text(), QStringLiteral("8덱준비과정입니다."));

    const int first = w->ListBox3.first().toInt();
    const int burned = 1 + cards::burnCount(first);
    const QStringList before = w->ListBox3;
    w->Panel44->show();
    w->TrackBar2->setValue(100);
    w->BitBtn2Click();
    EXPECT_TRUE(w->Panel44->isHidden());
    EXPECT_FALSE(w->Panel45->isHidden());
    EXPECT_EQ(w->TrackBar2->value(), 0);
    EXPECT_FALSE(w->SpeedButton2->isHidden());
    const int trimmed = 416 - burned - int(w->ListBox3.size());
    EXPECT_GE(trimmed, 1);
    EXPECT_LE(trimmed, 9);
    EXPECT_EQ(w->ListBox3.first(), before.at(burned));
    EXPECT_EQ(w->ListBox3.last(), before.at(415 - trimmed));
    // burn1 shows the first card, then one picture per burned card.
    EXPECT_FALSE(w->burn[1]->isHidden());
    for (int k = 2; k <= 11; ++k)
        EXPECT_EQ(w->burn[k]->isHidden(), k > burned) << k;
    EXPECT_EQ(w->burn[1]->picture(), QImage(cards::faceResource(first)).convertToFormat(QImage::Format_RGB32));

    w->SpeedButton2Click();
    EXPECT_TRUE(w->Panel45->isHidden());
    EXPECT_TRUE(w->Panel2->isEnabled());
    EXPECT_FALSE(w->autogame1->isHidden());
}

TEST_F(WindowTest, BurnShowsStartEvenOnAnEmptyShoe)
{
    w->ListBox3.clear();
    w->BitBtn1Click();
    EXPECT_FALSE(w->SpeedButton2->isHidden());
    EXPECT_TRUE(w->ListBox3.isEmpty());
}

TEST_F(WindowTest, DealShowsTheCoupCardByCard)
{
    // Player 2 + 3 draws a nine; banker 3 + 4 stands.
    setShoe({ 12, 23, 13, 24, 19, 45, 11, 11, 11, 11, 11, 11, 11, 11, 11 });
    w->Button1Click();
    EXPECT_EQ(w->card1, 12);
    EXPECT_EQ(w->card2, 13);
    EXPECT_EQ(w->card3, 19);
    EXPECT_EQ(w->card4, 23);
    EXPECT_EQ(w->card5, 24);
    EXPECT_EQ(w->card6, 0);
    EXPECT_EQ(w->Ptotal, 4);
    EXPECT_EQ(w->Btotal, 7);
    EXPECT_EQ(w->ListBox3.size(), 10);
    EXPECT_EQ(w->ListBox3.first(), QStringLiteral("45"));
    EXPECT_EQ(w->TrackBar2->value(), 416 - 15);
    EXPECT_TRUE(w->last_game->isHidden());
    // The four opening cards lie face down.
    for (Picture* p : { w->Image31, w->Image32, w->Image34, w->Image35 })
        EXPECT_FALSE(p->isHidden());
    for (Picture* c : { w->cover1, w->cover2, w->cover4, w->cover5 })
        EXPECT_FALSE(c->isHidden());
    EXPECT_TRUE(w->Image33->isHidden());
    EXPECT_EQ(w->guide2->text(), QStringLiteral("Banker 2카드딜링"));

    w->cover1Click();
    w->cover2Click();
    w->cover4Click();
    w->cover5Click();
    w->Button3Click();
    EXPECT_EQ(w->guide2->text(), QStringLiteral("Player 3카드체크"));
    EXPECT_FALSE(w->Image33->isHidden());
    EXPECT_TRUE(w->Image33->hasPicture());
    EXPECT_FALSE(w->cover3->isHidden());
    w->cover3Click();
    EXPECT_TRUE(w->cover3->isHidden());
    w->Button17Click();
    EXPECT_EQ(w->guide2->text(), QStringLiteral("Banker 3카드체크"));
    // No third banker card: an empty position and no card back.
    EXPECT_FALSE(w->Image36->isHidden());
    EXPECT_FALSE(w->Image36->hasPicture());
    EXPECT_TRUE(w->cover6->isHidden());

    w->Button19Click();
    for (Picture* p : { w->Image31, w->Image32, w->Image33, w->Image34, w->Image35, w->Image36 })
        EXPECT_FALSE(p->hasPicture());
    EXPECT_TRUE(w->Pwin->isHidden());
    EXPECT_TRUE(w->Bwin->isHidden());
}

TEST_F(WindowTest, ShoeEndsAtSixCardsAndWarnsFromEleven)
{
    setShoe({ 11, 12, 13, 14, 15, 16, 17, 18, 19, 10, 11 });
    w->Button1Click();
    EXPECT_FALSE(w->last_game->isHidden());
    EXPECT_NE(w->card1, 0);

    setShoe({ 11, 12, 13, 14, 15, 16 });
    w->autogame1->show();
    w->Button1Click();
    EXPECT_TRUE(w->last_game->isHidden());
    EXPECT_TRUE(w->autogame1->isHidden());
    EXPECT_FALSE(w->autogame11->isHidden());
    EXPECT_EQ(w->ListBox3.size(), 416);
    EXPECT_FALSE(w->Panel44->isHidden());
}
