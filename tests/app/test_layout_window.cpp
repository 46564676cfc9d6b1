// The window as the player first sees it: every named widget with its
// caption, the card backs over the cards, the grids deaf to the mouse, and
// the start question's two paths as the window shows them.
#include "windowfixture.h"

#include <QAbstractButton>
#include <QSlider>
#include <QSpinBox>

TEST_F(WindowTest, LayoutHoldsEveryNamedWidgetWithItsCaption)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pellam - Baccarat (바카라트레이닝게임)"));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    const std::pair<const char*, const char*> labels[] = {
        { "proname", "프로그램이름" },
        { "asdgasdgasg", "최저 배팅액:" },
        { "Panel43", "최대 배팅액:" },
        { "Panel53", "최대배팅액(페어,타이,수퍼6,픽처):" },
        { "cash3", "1,000" },
        { "cash4", "1,000,000" },
        { "cash6", "1,000,000" },
        { "Panel59", "승리기록 (상금+)" },
        { "Panel61", "금액기록 (수익/손실)" },
        { "Panel60", "게임기록 (P/B/S/T)" },
        { "Panel21", "보유금액:" },
        { "Panel22", "배팅칩금액:" },
        { "cash5", "15" },
        { "Label9", "8덱 카드 커팅지점을 드레그해서 선택해주세요!" },
        { "Panel57", "5" },
        { "Label10", "첫카드를 뽑아서 버릴 카드를 쇼합니다!" },
    };
    for (const auto& [name, text] : labels) {
        const QLabel* label = widget<QLabel>(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), QString::fromUtf8(text)) << name;
    }
    // Captions without a name of their own: the bet titles and the
    // prediction strips' labels.
    QStringList captions;
    for (const QLabel* l : w->findChildren<QLabel*>())
        captions << l->text();
    for (const char* text : { "Banker", "Player", "PLAYER 배팅", "BANKER 배팅 ", "타이 배팅", "수퍼6 배팅",
             "플레이어페어 배팅", "뱅커페어 배팅", "PICTURE 배팅(뱅커3카드)" })
        EXPECT_TRUE(captions.contains(QString::fromUtf8(text))) << text;
    const std::pair<const char*, const char*> buttons[] = {
        { "SpeedButton3", "종료" },
        { "autogame1", "자동" },
        { "autogame11", "수동" },
        { "SpeedButton4", "1,000" },
        { "SpeedButton5", "10,000" },
        { "SpeedButton6", "100,000" },
        { "SpeedButton7", "1,000,000" },
        { "SpeedButton8", "10,000,000" },
        { "SpeedButton16", "재충전" },
        { "SpeedButton17", "개발자홈페이지 방문하기" },
        { "BitBtn2", "확인" },
        { "SpeedButton2", "게임시작" },
        { "CheckBox2", "자동커팅  " },
        { "CheckBox3", "자동시작   " },
    };
    for (const auto& [name, text] : buttons)
        EXPECT_EQ(widget<QAbstractButton>(name)->text(), QString::fromUtf8(text)) << name;
    EXPECT_EQ(widget("autogame1")->toolTip(), QStringLiteral("자동게임진행"));
    EXPECT_EQ(widget("autogame11")->toolTip(), QStringLiteral("수동게임진"));
    EXPECT_EQ(widget("zero_betting")->toolTip(), QStringLiteral("배팅금액 취소"));
    EXPECT_EQ(widget("SpeedButton16")->toolTip(), QStringLiteral("보유금액을 재충전합니다."));
    EXPECT_EQ(widget("cash6")->toolTip(), QStringLiteral("사이드배팅최대액임 "));
    EXPECT_EQ(widget("TrackBar2")->toolTip(), QStringLiteral("덱 위치"));
    EXPECT_TRUE(widget<QLabel>("Label15")->text().startsWith(QStringLiteral("개발자이메일 ")));
    const auto* spin = widget<QSpinBox>("SpinEdit6");
    EXPECT_EQ(spin->minimum(), 15);
    EXPECT_EQ(spin->maximum(), 60);
    EXPECT_EQ(spin->value(), 15);
    const auto* cut = widget<QSlider>("TrackBar1");
    EXPECT_EQ(cut->minimum(), 0);
    EXPECT_EQ(cut->maximum(), 500);
    EXPECT_EQ(cut->value(), 250);

    EXPECT_EQ(widget("Panel41")->height(), 50);
    EXPECT_EQ(widget("Panel3")->height(), 278);
    EXPECT_EQ(widget("Panel49")->height(), 42);
    EXPECT_EQ(widget("Panel5")->height(), 320);
    const auto* big = widget<RoadGrid>("DrawGrid1");
    EXPECT_EQ(big->columns(), 100);
    EXPECT_EQ(big->rows(), 9);
    EXPECT_EQ(big->cellPx(), 30);
    EXPECT_EQ(widget<RoadGrid>("DrawGrid2")->cellPx(), 20);
    for (const char* name : { "DrawGrid3", "DrawGrid4", "DrawGrid5" }) {
        EXPECT_EQ(widget<RoadGrid>(name)->rows(), 6);
        EXPECT_EQ(widget<RoadGrid>(name)->cellPx(), 15);
    }
    EXPECT_EQ(widget("Image24")->size(), QSize(50, 33));
    EXPECT_EQ(widget<Picture>("cover1")->picture().size(), QSize(84, 111));
}

TEST_F(WindowTest, CardBacksLieExactlyOverTheirCards)
{
    for (int i = 1; i <= 6; ++i) {
        const QWidget* card = widget(qPrintable(QStringLiteral("Image3%1").arg(i)));
        const QWidget* cover = widget(qPrintable(QStringLiteral("cover%1").arg(i)));
        EXPECT_EQ(card->geometry(), cover->geometry());
        EXPECT_EQ(card->parentWidget(), cover->parentWidget());
        EXPECT_EQ(card->size(), QSize(84, 112));
    }
}

TEST_F(WindowTest, FormCreateLeavesTheGridsDeafToTheMouse)
{
    w->FormCreate(w.get());
    for (const char* name : { "DrawGrid1", "DrawGrid2", "DrawGrid3", "DrawGrid4", "DrawGrid5" })
        EXPECT_TRUE(widget(name)->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QList<QTimer*> timers = w->findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
    int running = 0;
    for (const QTimer* timer : timers) {
        if (timer->isActive() && timer->interval() == 1000)
            ++running;
    }
    EXPECT_EQ(running, 2);
}

TEST_F(WindowTest, ContinueOpensBettingAndSmallScreenHidesTheLowerBand)
{
    nextAnswer = QMessageBox::No;
    w->FormShow(w.get());
    drain();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0],
        QStringLiteral("[게임방식 선택]\r\n\r\n1. 새게임출발시- \"Yes\" \r\n2. 이전게임연장시- \"No\"\r\n\r\n"
                       "둘중 하나를 선택하세요!"));
    // The offscreen screen is smaller than 1920 × 1080.
    EXPECT_TRUE(widget("Panel5")->isHidden());
    EXPECT_TRUE(widget("Panel2")->isEnabled());
    EXPECT_FALSE(widget("autogame1")->isHidden());
    EXPECT_TRUE(widget("autogame11")->isHidden());
    EXPECT_EQ(widget<QLabel>("guide2")->text(), QStringLiteral("배팅타임- 배팅하세요!"));
}

TEST_F(WindowTest, NewGameEndsInTheCutDialogCentred)
{
    nextAnswer = QMessageBox::Yes;
    w->FormShow(w.get());
    drain();
    const QWidget* cut = widget("Panel44");
    EXPECT_FALSE(cut->isHidden());
    EXPECT_TRUE(widget("Panel45")->isHidden());
    EXPECT_FALSE(widget("autogame11")->isHidden());
    EXPECT_TRUE(widget("autogame1")->isHidden());
    EXPECT_EQ(cut->x(), w->width() / 2 - cut->width() / 2);
}

TEST_F(WindowTest, AnAcceptedCloseClosesTheWindowAndOpensTheExitLink)
{
    w->table().applyConfiguration(QStringLiteral("Pellam\nhttps://pellam.example/\nhttps://pellam.example/bye\n"));
    nextAnswer = QMessageBox::No;
    w->FormShow(w.get());
    drain();
    nextAnswer = QMessageBox::Cancel;
    w->close();
    drain();
    EXPECT_FALSE(w->isHidden());
    EXPECT_FALSE(widget("SpeedButton3")->isHidden());
    nextAnswer = QMessageBox::Yes;
    w->close();
    drain();
    EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(opened, QStringList { QStringLiteral("https://pellam.example/bye") });

    // The home-page button: no question, both links.
    makeWindow();
    w->table().applyConfiguration(QStringLiteral("Pellam\nhttps://pellam.example/\nhttps://pellam.example/bye\n"));
    opened.clear();
    questions.clear();
    w->SpeedButton17Click();
    drain();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(opened, QStringList({ "https://pellam.example/", "https://pellam.example/bye" }));
}

TEST_F(WindowTest, DoubleClickOnTheTopBarHidesIt)
{
    w->Panel41DblClick();
    EXPECT_TRUE(widget("Panel41")->isHidden());
}

// Every screen from 1280 × 720 up holds the whole window: nothing in it asks
// for more room than that, the lower band aside (it leaves the layout on a
// small screen and comes over the big road on demand), with the top bar and
// with the strip that replaces it.
TEST_F(WindowTest, TheWindowFitsAScreenOf1280By720)
{
    w->FormShow(w.get()); // the offscreen screen is a small one
    ASSERT_TRUE(widget("Panel5")->isHidden());
    // At once: the full-screen geometry is set within the same event.
    EXPECT_LE(w->minimumSizeHint().height(), 720);
    for (bool topBar : { true, false }) {
        SCOPED_TRACE(topBar ? "top bar" : "strip");
        if (!topBar)
            w->Panel41DblClick();
        QCoreApplication::processEvents();
        const QSize least = w->minimumSizeHint();
        EXPECT_LE(least.width(), 1280);
        EXPECT_LE(least.height(), 720);
        // What the bars would like, not only what they can be squeezed to.
        EXPECT_LE(widget("Panel41")->sizeHint().width(), 1280);
        EXPECT_LE(widget("Panel49")->sizeHint().width(), 1280);
        EXPECT_EQ(widget("topStrip")->isVisible(), !topBar);
        EXPECT_TRUE(widget("settingsButton")->isVisible());
        EXPECT_TRUE(widget("boardButton")->isVisible());
    }
}
