// The burn dialog as the window shows it.
#include "windowfixture.h"

#include "art.h"

#include <QCoreApplication>

TEST_F(WindowTest, TheBurnShowsTheFirstCardFaceUp)
{
    w->SpeedButton1Click();
    const table::State& s = w->table().state();
    ASSERT_EQ(s.shoe.cards.size(), 416u);
    const int first = s.shoe.cards.front();
    w->BitBtn2Click();
    // The burn's steps are timers of their own.
    for (int i = 0; i < 1000 && !s.shoe.startShown; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(s.shoe.startShown);
    EXPECT_FALSE(w->findChild<QWidget*>("SpeedButton2")->isHidden());
    auto* burn1 = w->findChild<Picture*>("burn1");
    EXPECT_FALSE(burn1->isHidden());
    EXPECT_EQ(burn1->picture(), art::face(first));
    for (int k = 2; k <= 11; ++k)
        EXPECT_EQ(
            w->findChild<Picture*>(QStringLiteral("burn%1").arg(k))->isHidden(), !s.shoe.burn[std::size_t(k)].shown)
            << k;
}
