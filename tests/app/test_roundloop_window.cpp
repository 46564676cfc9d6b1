#include "windowfixture.h"

namespace {
// A window in the betting phase with a shoe for many coups.
void startBetting(TForm1& w, int seconds)
{
    cards::Rng rng(3);
    for (int code : cards::buildShoe(rng))
        w.ListBox3 << QString::number(code);
    w.SpinEdit6->setValue(seconds);
    w.cash5->setText(QString::number(seconds));
    w.SpeedButton2Click();
    w.activateWindow();
}
} // namespace

TEST_F(WindowTest, OneCycleTakesBettingPlusSixteenTicks)
{
    for (int s : { 15, 60 }) {
        SCOPED_TRACE(s);
        makeWindow();
        startBetting(*w, s);
        ASSERT_TRUE(w->isActiveWindow());
        const qsizetype shoeBefore = w->ListBox3.size();
        int ticks = 0;
        std::vector<int> markers;
        // Betting closes after S ticks.
        while (w->Panel2->isEnabled() && ticks < 200) {
            w->Timer1Timer();
            ++ticks;
        }
        EXPECT_EQ(ticks, s);
        EXPECT_EQ(w->timer_i_num, 111);
        EXPECT_EQ(w->cash5->text(), QString::number(s));
        // Dealing until betting reopens.
        while (!w->Panel2->isEnabled() && ticks < 200) {
            const int before = w->timer_i_num;
            w->Timer1Timer();
            ++ticks;
            if (w->timer_i_num != before)
                markers.push_back(w->timer_i_num);
        }
        EXPECT_EQ(ticks, s + 16);
        EXPECT_EQ(markers, (std::vector<int> { 999, 14, 11, 10, 8, 6, 5, 4, 1 }));
        EXPECT_EQ(w->cash5->text(), QString::number(s));
        EXPECT_EQ(w->gameListBox->count(), 1);
        EXPECT_LT(w->ListBox3.size(), shoeBefore - 3);
        // The first betting tick of the next cycle clears the table.
        w->Timer1Timer();
        EXPECT_EQ(w->timer_i_num, 222);
        EXPECT_TRUE(w->Bwin->isHidden());
        EXPECT_EQ(w->guide2->text(), QStringLiteral("배팅타임- 배팅하세요!"));
    }
}

TEST_F(WindowTest, NestedTicksNeverRunARowTwice)
{
    startBetting(*w, 15);
    while (w->Panel2->isEnabled())
        w->Timer1Timer();
    // Every yield of a long row delivers another tick, as a busy machine would.
    const qsizetype before = w->ListBox3.size();
    int nestedTicks = 0;
    bool inside = false;
    QTimer pump;
    QObject::connect(&pump, &QTimer::timeout, w.get(), [&] {
        if (inside || nestedTicks > 400)
            return;
        inside = true;
        ++nestedTicks;
        w->Timer1Timer();
        inside = false;
    });
    pump.start(0);
    for (int t = 0; t < 40 && !w->Panel2->isEnabled(); ++t)
        w->Timer1Timer();
    pump.stop();
    EXPECT_GT(nestedTicks, 0);
    EXPECT_EQ(w->gameListBox->count(), 1); // one deal, one settlement
    EXPECT_GE(before - w->ListBox3.size(), 4);
    EXPECT_LE(before - w->ListBox3.size(), 6);
}

TEST_F(WindowTest, PauseInactiveWindowAndDialogsFreezeTheCount)
{
    startBetting(*w, 15);
    w->Timer1Timer();
    w->Timer1Timer();
    EXPECT_EQ(w->cash5->text(), QStringLiteral("13"));
    w->autogame1Click();
    EXPECT_TRUE(w->autogame1->isHidden());
    EXPECT_FALSE(w->autogame11->isHidden());
    w->Timer1Timer();
    EXPECT_EQ(w->cash5->text(), QStringLiteral("13"));
    w->autogame1Click();
    w->Timer1Timer();
    EXPECT_EQ(w->cash5->text(), QStringLiteral("12"));
    w->Panel44->show();
    w->Timer1Timer();
    EXPECT_EQ(w->cash5->text(), QStringLiteral("12"));
    w->Panel44->hide();
    // Changing the betting time does not change the count in progress.
    w->SpinEdit6->setValue(30);
    w->Timer1Timer();
    EXPECT_EQ(w->cash5->text(), QStringLiteral("11"));
}

TEST_F(WindowTest, AutoCutAndAutoStart)
{
    w->SpeedButton1Click();
    w->CheckBox2->setChecked(true);
    w->Panel44->show();
    for (int t = 1; t <= 4; ++t) {
        w->Timer2Timer();
        EXPECT_FALSE(w->Panel44->isHidden()) << t;
    }
    EXPECT_EQ(w->Panel57->text(), QStringLiteral("1"));
    w->Timer2Timer(); // the fifth tick confirms the cut and burns
    EXPECT_TRUE(w->Panel44->isHidden());
    EXPECT_EQ(w->Panel57->text(), QStringLiteral("5"));
    EXPECT_FALSE(w->Panel45->isHidden());
    EXPECT_FALSE(w->SpeedButton2->isHidden());
    EXPECT_FALSE(w->Panel2->isEnabled());
    w->CheckBox3->setChecked(true);
    w->Timer2Timer(); // auto-start at the next tick
    EXPECT_TRUE(w->Panel45->isHidden());
    EXPECT_TRUE(w->Panel2->isEnabled());
    EXPECT_FALSE(w->autogame1->isHidden());

    // Both switches on: from the cut dialog to betting without a click.
    w->Panel2->setEnabled(false);
    w->Panel44->show();
    for (int t = 0; t < 5; ++t)
        w->Timer2Timer();
    EXPECT_TRUE(w->Panel44->isHidden());
    EXPECT_TRUE(w->Panel45->isHidden());
    EXPECT_TRUE(w->Panel2->isEnabled());

    // A cut confirmed by hand keeps the countdown where it stood.
    w->Panel44->show();
    w->Timer2Timer();
    w->Timer2Timer();
    w->BitBtn2Click();
    EXPECT_EQ(w->Panel57->text(), QStringLiteral("3"));
}

TEST_F(WindowTest, EndOfShoePausesAndTheNextShoeResumesWithBetting)
{
    startBetting(*w, 15);
    setShoe({ 11, 12, 13, 14, 15, 16 });
    while (w->Panel2->isEnabled())
        w->Timer1Timer();
    for (int t = 0; t < 3; ++t)
        w->Timer1Timer();
    // The deal found 6 cards: no coup, the loop paused, a new shoe in the cut dialog.
    EXPECT_TRUE(w->autogame1->isHidden());
    EXPECT_FALSE(w->Panel44->isHidden());
    EXPECT_EQ(w->ListBox3.size(), 416);
    EXPECT_EQ(w->gameListBox->count(), 0);
    const QString count = w->cash5->text();
    w->Timer1Timer();
    EXPECT_EQ(w->cash5->text(), count);
    w->BitBtn2Click();
    w->SpeedButton2Click();
    EXPECT_TRUE(w->Panel2->isEnabled());
    EXPECT_FALSE(w->autogame1->isHidden());
}
