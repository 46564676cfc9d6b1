/*
 * Calls the table window's handlers directly and then reads its widgets and money fields, so no
 * mouse or timer drives these tests. FormShow opens a session, the panel clicks place stakes, and
 * FormCloseQuery decides whether they are refunded or settled. The fixture stands in for the
 * player: nextAnswer is the reply to the next question and has to be set before the handler that
 * asks it, while questions and opened collect what was asked and which links were opened. A test
 * that calls makeWindow() goes on with another window, so it sets up money and phase again.
 */
#include "windowfixture.h"

#include <QApplication>

TEST_F(WindowTest, LayoutHoldsEveryNamedWidgetWithItsCaption)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pellam - Baccarat (바카라트레이닝게임)"));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    // The comparison is exact, so the trailing spaces in some captions, here and in the buttons
    // and hints below, are part of what is expected.
    const std::pair<QLabel*, const char*> labels[] = {
        { w->proname, "프로그램이름" },
        { w->asdgasdgasg, "최저 배팅액:" },
        { w->Panel43, "최대 배팅액:" },
        { w->Panel53, "최대배팅액(페어,타이,수퍼6,픽처):" },
        { w->cash3, "1,000" },
        { w->cash4, "1,000,000" },
        { w->cash6, "1,000,000" },
        { w->Panel59, "승리기록 (상금+)" },
        { w->Panel61, "금액기록 (수익/손실)" },
        { w->Panel60, "게임기록 (P/B/S/T)" },
        { w->Panel21, "보유금액:" },
        { w->Panel22, "배팅칩금액:" },
        { w->cash5, "15" },
        { w->Label9, "8덱 카드 커팅지점을 드레그해서 선택해주세요!" },
        { w->Panel57, "5" },
        { w->Label10, "첫카드를 뽑아서 버릴 카드를 쇼합니다!" },
        { w->bankerLabel, "Banker" },
        { w->playerLabel, "Player" },
        { w->betTitle[0], "PLAYER 배팅" },
        { w->betTitle[1], "BANKER 배팅 " },
        { w->betTitle[2], "타이 배팅" },
        { w->betTitle[3], "수퍼6 배팅" },
        { w->betTitle[4], "플레이어페어 배팅" },
        { w->betTitle[5], "뱅커페어 배팅" },
        { w->betTitle[6], "PICTURE 배팅(뱅커3카드)" },
    };
    for (const auto& [label, text] : labels) {
        // Stops the test at a missing label, before the next line would dereference it.
        ASSERT_NE(label, nullptr) << text;
        EXPECT_EQ(label->text(), QString::fromUtf8(text));
    }
    const std::pair<QAbstractButton*, const char*> buttons[] = {
        { w->SpeedButton3, "종료" },
        { w->autogame1, "자동" },
        { w->autogame11, "수동" },
        { w->SpeedButton4, "1,000" },
        { w->SpeedButton5, "10,000" },
        { w->SpeedButton6, "100,000" },
        { w->SpeedButton7, "1,000,000" },
        { w->SpeedButton8, "10,000,000" },
        { w->SpeedButton16, "재충전" },
        { w->SpeedButton17, "개발자홈페이지 방문하기" },
        { w->BitBtn2, "확인" },
        { w->SpeedButton2, "게임시작" },
        { w->CheckBox2, "자동커팅  " },
        { w->CheckBox3, "자동시작   " },
    };
    for (const auto& [b, text] : buttons)
        EXPECT_EQ(b->text(), QString::fromUtf8(text));
    EXPECT_EQ(w->autogame1->toolTip(), QStringLiteral("자동게임진행"));
    EXPECT_EQ(w->autogame11->toolTip(), QStringLiteral("수동게임진"));
    EXPECT_EQ(w->zero_betting->toolTip(), QStringLiteral("배팅금액 취소"));
    EXPECT_EQ(w->SpeedButton16->toolTip(), QStringLiteral("보유금액을 재충전합니다."));
    EXPECT_EQ(w->cash6->toolTip(), QStringLiteral("사이드배팅최대액임 "));
    EXPECT_EQ(w->TrackBar2->toolTip(), QStringLiteral("덱 위치"));
    // Only the start is compared, so what follows the caption may change freely.
    EXPECT_TRUE(w->Label15->text().startsWith(QStringLiteral("개발자이메일 ")));
    EXPECT_EQ(w->SpinEdit6->minimum(), 15);
    EXPECT_EQ(w->SpinEdit6->maximum(), 60);
    EXPECT_EQ(w->SpinEdit6->value(), 15);
    // The slider starts in the middle of its range: 250 of 0 to 500.
    EXPECT_EQ(w->TrackBar1->minimum(), 0);
    EXPECT_EQ(w->TrackBar1->maximum(), 500);
    EXPECT_EQ(w->TrackBar1->value(), 250);

    EXPECT_EQ(w->Panel41->height(), 50);
    EXPECT_EQ(w->Panel3->height(), 278);
    EXPECT_EQ(w->Panel49->height(), 42);
    EXPECT_EQ(w->Panel5->height(), 320);
    EXPECT_EQ(w->DrawGrid1->columns(), 100);
    EXPECT_EQ(w->DrawGrid1->rows(), 9);
    EXPECT_EQ(w->DrawGrid1->cellPx(), 30);
    EXPECT_EQ(w->DrawGrid2->cellPx(), 20);
    for (RoadGrid* g : { w->DrawGrid3, w->DrawGrid4, w->DrawGrid5 }) {
        EXPECT_EQ(g->rows(), 6);
        EXPECT_EQ(g->cellPx(), 15);
    }
    EXPECT_EQ(w->Image24->size(), QSize(50, 33));
    // One pixel less in height than the 84 × 112 card widgets of the next test; the two sizes are
    // not interchangeable.
    EXPECT_EQ(w->Image30.size(), QSize(84, 111));
    EXPECT_EQ(w->ListBox1.size(), 52);
}

TEST_F(WindowTest, CardBacksLieExactlyOverTheirCards)
{
    const std::pair<Picture*, Picture*> pairs[] = { { w->Image31, w->cover1 }, { w->Image32, w->cover2 },
        { w->Image33, w->cover3 }, { w->Image34, w->cover4 }, { w->Image35, w->cover5 }, { w->Image36, w->cover6 } };
    for (const auto& [card, cover] : pairs) {
        EXPECT_EQ(card->geometry(), cover->geometry());
        // A geometry is relative to the parent, so equal rectangles mean an exact cover only when
        // both pictures share one parent.
        EXPECT_EQ(card->parentWidget(), cover->parentWidget());
        EXPECT_EQ(card->size(), QSize(84, 112));
    }
}

TEST_F(WindowTest, FormCreateLeavesTheGridsDeafToTheMouse)
{
    w->FormCreate(w.get());
    // With this attribute Qt passes mouse events on to whatever lies beneath the grid.
    for (RoadGrid* g : { w->DrawGrid1, w->DrawGrid2, w->DrawGrid3, w->DrawGrid4, w->DrawGrid5 })
        EXPECT_TRUE(g->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(w->Timer1->interval(), 1000);
    EXPECT_EQ(w->Timer2->interval(), 1000);
}

TEST_F(WindowTest, ContinueOpensBettingAndSmallScreenHidesTheLowerBand)
{
    nextAnswer = QMessageBox::No;
    w->FormShow(w.get());
    // Fatal on purpose: questions[0] is read next and needs an entry.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0],
        QStringLiteral("[게임방식 선택]\r\n\r\n1. 새게임출발시- \"Yes\" \r\n2. 이전게임연장시- \"No\"\r\n\r\n"
                       "둘중 하나를 선택하세요!"));
    // The offscreen screen is smaller than 1920 × 1080.
    EXPECT_TRUE(w->Panel5->isHidden());
    EXPECT_TRUE(w->Panel2->isEnabled());
    // The two mode buttons swap places: continuing shows autogame1 and hides autogame11, and a new
    // game does the reverse.
    EXPECT_FALSE(w->autogame1->isHidden());
    EXPECT_TRUE(w->autogame11->isHidden());
    EXPECT_EQ(w->guide2->text(), QStringLiteral("배팅타임- 배팅하세요!"));
}

TEST_F(WindowTest, NewGameEndsInTheCutDialogWithAFreshShoe)
{
    nextAnswer = QMessageBox::Yes;
    w->FormShow(w.get());
    // Eight decks of 52 cards: 8 × 52 = 416.
    EXPECT_EQ(w->ListBox3.size(), 416);
    EXPECT_FALSE(w->Panel44->isHidden());
    EXPECT_TRUE(w->Panel45->isHidden());
    EXPECT_FALSE(w->autogame11->isHidden());
    EXPECT_TRUE(w->autogame1->isHidden());
    // Each half is rounded down on its own, so the expected value must be computed the same way:
    // widths 1280 and 401 give 640 - 200 = 440, while (1280 - 401) / 2 would give 439.
    EXPECT_EQ(w->Panel44->x(), w->width() / 2 - w->Panel44->width() / 2);
}

TEST_F(WindowTest, CloseInBettingRefundsSavesAndAsks)
{
    nextAnswer = QMessageBox::No;
    w->FormShow(w.get());
    w->setMycash(100000);
    w->mybet = 10000;
    w->Panel30Click();
    // Proves that the stake was taken; otherwise the refund checked below could pass with nothing
    // to refund.
    ASSERT_EQ(w->p1cash, 10000);
    nextAnswer = QMessageBox::Cancel;
    // Starts as the opposite of the expected answer, so the check fails if the handler leaves it
    // untouched. The second close does the same with false.
    bool canClose = true;
    w->FormCloseQuery(w.get(), canClose);
    EXPECT_FALSE(canClose);
    EXPECT_EQ(w->mycash, 100000);
    EXPECT_EQ(w->p1cash, 0);
    // The last question, because FormShow has already asked about the kind of game.
    EXPECT_EQ(questions.last(), QStringLiteral("게임을 종료하시겠습니까?"));
    // A refused close resumes the loop and brings the exit button back.
    EXPECT_FALSE(w->SpeedButton3->isHidden());
    EXPECT_FALSE(w->autogame1->isHidden());

    nextAnswer = QMessageBox::Yes;
    canClose = false;
    w->FormCloseQuery(w.get(), canClose);
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(w->SpeedButton3->isHidden());
}

TEST_F(WindowTest, CloseWhileACoupIsDealtSettlesIt)
{
    nextAnswer = QMessageBox::No;
    w->FormShow(w.get());
    w->setMycash(100000);
    w->mybet = 10000;
    w->Panel29Click(); // Banker
    // Panel2 is enabled while bets are open, so disabling it after the stake puts the window past
    // its betting phase.
    w->Panel2->setEnabled(false);
    // Player 2 + 3, banker 4 + 5: naturals do not stop anyone; banker 9 stands.
    setShoe({ 12, 14, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23 });
    w->cash5->setText(QStringLiteral("14"));
    w->Button1Click();
    ASSERT_TRUE(w->coupPending());
    w->cash5->setText(QStringLiteral("9"));
    nextAnswer = QMessageBox::Yes;
    bool canClose = false;
    w->FormCloseQuery(w.get(), canClose);
    EXPECT_TRUE(canClose);
    EXPECT_FALSE(w->coupPending());
    // The Banker stake is paid even money, with nothing withheld: 100000 - 10000 + 20000 = 110000.
    EXPECT_EQ(w->mycash, 110000);
    ASSERT_EQ(w->gameListBox->count(), 1);
    EXPECT_EQ(w->gameListBox->item(0)->text(), QStringLiteral("B"));

    // Countdown at 15 or more: cards not dealt yet, stakes are refunded.
    makeWindow();
    w->setMycash(50000);
    // FormShow has not run on this window, so the betting phase is set by hand before the stake is
    // placed.
    w->Panel2->setEnabled(true);
    w->mybet = 10000;
    w->Panel30Click();
    w->Panel2->setEnabled(false);
    w->cash5->setText(QStringLiteral("15"));
    w->FormCloseQuery(w.get(), canClose);
    // Balance and record together tell a refund from a settlement, which would have added a line
    // to the game list.
    EXPECT_EQ(w->mycash, 50000);
    EXPECT_EQ(w->gameListBox->count(), 0);

    // Cards left from an earlier coup are no coup: the stakes go back
    // instead of being settled against them.
    makeWindow();
    w->setMycash(50000);
    w->Panel2->setEnabled(true);
    w->mybet = 10000;
    w->Panel30Click();
    ASSERT_EQ(w->p1cash, 10000);
    w->Panel2->setEnabled(false);
    // Leftovers that would lose the Player stake, 2 against 9: settling them would leave 40000 and
    // a record line, not 50000 and none.
    w->card1 = 12;
    w->card4 = 19;
    w->Ptotal = 2;
    w->Btotal = 9;
    // The same countdown as in the settled coup above, so the missing pending coup is what makes
    // the difference here.
    w->cash5->setText(QStringLiteral("9"));
    w->FormCloseQuery(w.get(), canClose);
    EXPECT_EQ(w->mycash, 50000);
    EXPECT_EQ(w->gameListBox->count(), 0);
}

TEST_F(WindowTest, HomePageCloseAsksNothingAndExitLinkNeedsSixCharacters)
{
    w->myurl = QStringLiteral("https://pellam.example/");
    w->SpeedButton17Click();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(w->isHidden());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QStringLiteral("https://pellam.example/"));

    makeWindow();
    // Drops the home page recorded above, so that the list holds only what FormClose opens.
    opened.clear();
    // Five characters, one short of the minimum, so closing opens nothing.
    w->myurl2 = QStringLiteral("ab.cd");
    w->FormClose(w.get());
    EXPECT_TRUE(opened.isEmpty());
    w->myurl2 = QStringLiteral("https://pellam.example/bye");
    w->FormClose(w.get());
    EXPECT_EQ(opened, QStringList { QStringLiteral("https://pellam.example/bye") });
}

TEST_F(WindowTest, DoubleClickOnTheTopBarHidesIt)
{
    w->Panel41DblClick();
    EXPECT_TRUE(w->Panel41->isHidden());
}
