// The window as the player first sees it: every control with its caption,
// the card backs over the cards, the grids deaf to the mouse, and the start
// question's two paths as the window shows them.
#include "windowfixture.h"

#include "widgets/picture.h"
#include "widgets/roadgrid.h"

#include <QAbstractButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

TEST_F(WindowTest, LayoutHoldsEveryControlWithItsCaption)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pellam - Baccarat (바카라트레이닝게임)"));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    const std::pair<Control, const char*> texts[] = {
        { Control::ProgramName, "프로그램이름" },
        { Control::MinimumStake, "1,000" },
        { Control::MainLimit, "1,000,000" },
        { Control::SideLimit, "1,000,000" },
        { Control::Countdown, "15" },
        { Control::AutoCutCountdown, "5" },
        { Control::Quit, "종료" },
        { Control::Pause, "자동" },
        { Control::Resume, "수동" },
        { Control::Chip1000, "1,000" },
        { Control::Chip10000, "10,000" },
        { Control::Chip100000, "100,000" },
        { Control::Chip1000000, "1,000,000" },
        { Control::Chip10000000, "10,000,000" },
        { Control::Recharge, "재충전" },
        { Control::Rebet, "재배팅" },
        { Control::HomePage, "개발자홈페이지 방문하기" },
        { Control::CutConfirm, "확인" },
        { Control::StartGame, "게임시작" },
        { Control::AutoCut, "자동커팅  " },
        { Control::AutoStart, "자동시작   " },
        { Control::BettingTime, "15" },
        { Control::CutPosition, "250" },
    };
    for (const auto& [control, text] : texts)
        EXPECT_EQ(ui->text(control), QString::fromUtf8(text)) << controls::objectName(control).toStdString();
    // Captions without a role of their own: the limits' and amounts' titles,
    // the records' and the bet areas' titles, the dialogs' captions.
    QStringList captions;
    for (const QLabel* l : w->findChildren<QLabel*>())
        captions << l->text();
    for (const char* text : { "최저 배팅액:", "최대 배팅액:", "최대배팅액(페어,타이,수퍼6,픽처):", "승리기록 (상금+)",
             "금액기록 (수익/손실)", "게임기록 (P/B/S/T)",
             "보유금액:", "배팅칩금액:", "8덱 카드 커팅지점을 드레그해서 선택해주세요!",
             "첫카드를 뽑아서 버릴 카드를 쇼합니다!", "Banker", "Player", "PLAYER 배팅", "BANKER 배팅 ", "타이 배팅",
             "수퍼6 배팅", "플레이어페어 배팅", "뱅커페어 배팅", "PICTURE 배팅(뱅커3카드)" })
        EXPECT_TRUE(captions.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(ui->hint(Control::Pause), QStringLiteral("자동게임진행"));
    EXPECT_EQ(ui->hint(Control::Resume), QStringLiteral("수동게임진"));
    EXPECT_EQ(ui->hint(Control::Cancel), QStringLiteral("배팅금액 취소"));
    EXPECT_EQ(ui->hint(Control::Recharge), QStringLiteral("보유금액을 재충전합니다."));
    EXPECT_EQ(ui->hint(Control::SideLimit), QStringLiteral("사이드배팅최대액임 "));
    EXPECT_EQ(ui->hint(Control::DealPosition), QStringLiteral("덱 위치"));
    EXPECT_TRUE(ui->text(Control::Contact).startsWith(QStringLiteral("개발자이메일 ")));
    EXPECT_EQ(ui->hint(Control::BettingTime), QStringLiteral("15초부터 60초까지"));
    const auto* cut = ui->find<QSlider>(Control::CutPosition);
    EXPECT_EQ(cut->minimum(), 0);
    EXPECT_EQ(cut->maximum(), 500);

    EXPECT_EQ(ui->geometry(Control::TopBar).height(), 50);
    EXPECT_EQ(ui->geometry(Control::BigRoadBand).height(), 278);
    EXPECT_EQ(ui->geometry(Control::BottomBar).height(), 42);
    EXPECT_EQ(ui->geometry(Control::LowerBand).height(), 320);
    const auto* big = ui->find<RoadGrid>(Control::BigRoad);
    EXPECT_EQ(big->columns(), 100);
    EXPECT_EQ(big->rows(), 9);
    EXPECT_EQ(big->cellPx(), 30);
    EXPECT_EQ(ui->find<RoadGrid>(Control::BeadPlate)->cellPx(), 20);
    for (int road = 0; road < 3; ++road) {
        EXPECT_EQ(ui->find<RoadGrid>(controls::grid(2 + road))->rows(), 6);
        EXPECT_EQ(ui->find<RoadGrid>(controls::grid(2 + road))->cellPx(), 15);
    }
    EXPECT_EQ(ui->geometry(Control::Prediction1).size(), QSize(50, 33));
    EXPECT_EQ(ui->find<Picture>(Control::CardBack1)->picture().size(), QSize(84, 111));
}

TEST_F(WindowTest, CardBacksLieExactlyOverTheirCards)
{
    for (int i = 0; i < 6; ++i) {
        const QWidget* card = ui->find(controls::card(i));
        const QWidget* cover = ui->find(controls::cardBack(i));
        EXPECT_EQ(card->geometry(), cover->geometry());
        EXPECT_EQ(card->parentWidget(), cover->parentWidget());
        EXPECT_EQ(card->size(), QSize(84, 112));
    }
}

TEST_F(WindowTest, TheGridsAreDeafToTheMouseAndTheTimersRunOnceConfigured)
{
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(ui->find(controls::grid(i))->testAttribute(Qt::WA_TransparentForMouseEvents));
    w->begin();
    drain();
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
    w->startSession();
    drain();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0],
        QStringLiteral("[게임방식 선택]\r\n\r\n1. 새게임출발시- \"Yes\" \r\n2. 이전게임연장시- \"No\"\r\n\r\n"
                       "둘중 하나를 선택하세요!"));
    // The offscreen screen is smaller than 1920 × 1080.
    EXPECT_FALSE(ui->shown(Control::LowerBand));
    EXPECT_TRUE(ui->enabled(Control::BettingControls));
    EXPECT_TRUE(ui->shown(Control::Pause));
    EXPECT_FALSE(ui->shown(Control::Resume));
    EXPECT_EQ(ui->text(Control::Status), QStringLiteral("배팅타임- 배팅하세요!"));
}

// The boxes the window has open now.
static QList<QMessageBox*> openBoxes(const TableWindow& w)
{
    QList<QMessageBox*> open;
    for (QMessageBox* box : w.findChildren<QMessageBox*>())
        if (box->isVisible())
            open << box;
    return open;
}

// A notice found at the start and the start question are read one after
// the other, never one over the other; a notice that comes while the
// question is open waits for its answer.
TEST_F(WindowTest, QuestionsAndNoticesComeOneAtATimeInOrder)
{
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/elsewhere.csv"), path(QStringLiteral("history.csv"))));
    makeWindow();
    // Real message boxes, as in play.
    w->setHooks({ .ask = {}, .openUrl = {}, .exit = {} });
    w->startSession();
    drain();
    QList<QMessageBox*> boxes = openBoxes(*w);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->icon(), QMessageBox::Information);
    EXPECT_TRUE(boxes[0]->text().startsWith(QStringLiteral("history.csv 자리에"))) << boxes[0]->text().toStdString();
    // The question is asked and waits its turn: nothing plays meanwhile.
    EXPECT_EQ(s().session.question, table::Question::Start);

    boxes[0]->button(QMessageBox::Ok)->click();
    drain();
    boxes = openBoxes(*w);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0]->text().startsWith(QStringLiteral("[게임방식 선택]")));

    // Two notices while the question is open: one box after it, both read.
    w->table().reportMovedAside(QStringLiteral("baccarat.lock was a folder"));
    w->table().reportMovedAside(QStringLiteral("wLB.vx was a link"));
    drain();
    ASSERT_EQ(openBoxes(*w).size(), 1);
    boxes[0]->button(QMessageBox::No)->click();
    drain();
    EXPECT_TRUE(s().round.bettingOpen);
    boxes = openBoxes(*w);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0]->text().contains(QStringLiteral("baccarat.lock 자리에")));
    EXPECT_TRUE(boxes[0]->text().contains(QStringLiteral("wLB.vx 자리에")));
    boxes[0]->button(QMessageBox::Ok)->click();
    drain();
    EXPECT_TRUE(openBoxes(*w).isEmpty());
}

// A first run has nothing to continue: "No" says so and starts a new game.
TEST_F(WindowTest, ContinuingAFirstRunStartsANewGameAndSaysSo)
{
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("ddeffexg.ini"))));
    makeWindow();
    nextAnswer = QMessageBox::No;
    w->startSession();
    drain();
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions[0].startsWith(QStringLiteral("[게임방식 선택]")));
    EXPECT_EQ(questions[1], QStringLiteral("이어서 할 저장된 게임이 없습니다 · 새 게임을 시작합니다"));
    EXPECT_TRUE(ui->shown(Control::CutDialog));
    EXPECT_FALSE(s().round.bettingOpen);
}

TEST_F(WindowTest, NewGameEndsInTheCutDialogCentred)
{
    nextAnswer = QMessageBox::Yes;
    w->startSession();
    drain();
    const QRect cut = ui->geometry(Control::CutDialog);
    EXPECT_TRUE(ui->shown(Control::CutDialog));
    EXPECT_FALSE(ui->shown(Control::BurnDialog));
    EXPECT_TRUE(ui->shown(Control::Resume));
    EXPECT_FALSE(ui->shown(Control::Pause));
    EXPECT_EQ(cut.x(), w->width() / 2 - cut.width() / 2);
}

TEST_F(WindowTest, AnAcceptedCloseClosesTheWindowAndOpensTheExitLink)
{
    w->table().applyConfiguration(QStringLiteral("Pellam\nhttps://pellam.example/\nhttps://pellam.example/bye\n"));
    nextAnswer = QMessageBox::No;
    w->startSession();
    drain();
    nextAnswer = QMessageBox::Cancel;
    w->close();
    drain();
    EXPECT_FALSE(w->isHidden());
    EXPECT_TRUE(ui->shown(Control::Quit));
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
    ui->click(Control::HomePage);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(opened, QStringList({ "https://pellam.example/", "https://pellam.example/bye" }));
}

TEST_F(WindowTest, DoubleClickOnTheTopBarHidesIt)
{
    ui->doubleClick(Control::TopBar);
    EXPECT_FALSE(ui->shown(Control::TopBar));
    EXPECT_TRUE(ui->shown(Control::TopStrip));
    ui->doubleClick(Control::TopStrip);
    EXPECT_TRUE(ui->shown(Control::TopBar));
    EXPECT_FALSE(ui->shown(Control::TopStrip));
}

// Every screen from 1280 × 720 up holds the whole window: nothing in it asks
// for more room than that, the lower band aside (it leaves the layout on a
// small screen and comes over the big road on demand), with the top bar and
// with the strip that replaces it.
TEST_F(WindowTest, TheWindowFitsAScreenOf1280By720)
{
    w->startSession(); // the offscreen screen is a small one
    ASSERT_FALSE(ui->shown(Control::LowerBand));
    // At once: the full-screen geometry is set within the same event.
    EXPECT_LE(w->minimumSizeHint().height(), 720);
    for (bool topBar : { true, false }) {
        SCOPED_TRACE(topBar ? "top bar" : "strip");
        if (!topBar)
            ui->doubleClick(Control::TopBar);
        QCoreApplication::processEvents();
        const QSize least = w->minimumSizeHint();
        EXPECT_LE(least.width(), 1280);
        EXPECT_LE(least.height(), 720);
        // What the bars would like, not only what they can be squeezed to.
        EXPECT_LE(ui->find(Control::TopBar)->sizeHint().width(), 1280);
        EXPECT_LE(ui->find(Control::BottomBar)->sizeHint().width(), 1280);
        EXPECT_EQ(ui->shown(Control::TopStrip), !topBar);
        EXPECT_TRUE(ui->shown(Control::Settings));
        EXPECT_TRUE(ui->shown(Control::ScoreboardButton));
    }
}
