// The burn dialog as the window shows it.
#include "windowfixture.h"

#include "widgets/art.h"
#include "widgets/picture.h"

#include <QCoreApplication>

TEST_F(WindowTest, TheBurnShowsTheFirstCardFaceUp)
{
    steps().buildShoe();
    const table::State& s = w->table().state();
    ASSERT_EQ(s.shoe.cards.size(), 416u);
    const int first = s.shoe.cards.front();
    w->table().confirmCut();
    // The burn's steps are timers of their own.
    for (int i = 0; i < 1000 && !s.shoe.startShown; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(s.shoe.startShown);
    EXPECT_TRUE(ui->shown(Control::StartGame));
    auto* burn1 = ui->find<Picture>(Control::BurnCard1);
    EXPECT_FALSE(burn1->isHidden());
    EXPECT_EQ(burn1->picture(), art::face(first));
    for (int k = 2; k <= 11; ++k)
        EXPECT_EQ(ui->shown(controls::burnCard(k)), s.shoe.burn[std::size_t(k)].shown) << k;
}
