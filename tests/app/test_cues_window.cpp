// What the table shows so that a player reads it at a glance: the chosen
// chip, each bet area's outcome, the running hand totals, the phase and why
// the loop waits; tooltips, check boxes and lists that stay readable; a top
// bar that goes away on a double click anywhere.
#include "windowfixture.h"

#include <QFile>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolTip>

namespace {
QString chosenChips(TForm1& w)
{
    QStringList out;
    for (QToolButton* b : { w.SpeedButton4, w.SpeedButton5, w.SpeedButton6, w.SpeedButton7, w.SpeedButton8 })
        if (b->property("chosen").toBool() && b->graphicsEffect())
            out << b->text();
    return out.join(' ');
}

void writeSettings(const QString& dir, const QByteArray& lines)
{
    writeFile(dir + QStringLiteral("/ddeffexg.ini"), "[dxgets1]\r\n" + lines);
}

// A restored table in its betting phase, its window active.
void openBetting(TForm1& w)
{
    w.openfClick();
    w.SpeedButton2Click();
    w.activateWindow();
}

QStringList outcomeTexts(TForm1& w)
{
    QStringList out;
    for (QLabel* o : w.m_outcome)
        out << (o->isHidden() ? QString() : o->text());
    return out;
}

// How a label's background and text look, read from its pixels: the colour
// at one corner inside and the colour farthest from it.
std::pair<QColor, QColor> looks(QWidget* widget)
{
    const QImage img = widget->grab().toImage();
    const QColor back = img.pixelColor(img.width() - 3, img.height() / 2);
    QColor text = back;
    int best = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            const int d = qAbs(c.red() - back.red()) + qAbs(c.green() - back.green()) + qAbs(c.blue() - back.blue());
            if (d > best)
                best = d, text = c;
        }
    return { back, text };
}

int lightness(const QColor& c) { return (299 * c.red() + 587 * c.green() + 114 * c.blue()) / 1000; }
} // namespace

TEST_F(WindowTest, ChosenChipIsMarkedAfterAClickARestoreAndWhileBettingIsClosed)
{
    EXPECT_EQ(chosenChips(*w), QString()); // no chip yet
    w->Panel2->setEnabled(true);
    QTest::mouseClick(w->SpeedButton6, Qt::LeftButton, {}, w->SpeedButton6->rect().center());
    EXPECT_EQ(chosenChips(*w), QStringLiteral("100,000"));
    // A second click on the chosen chip keeps it chosen.
    QTest::mouseClick(w->SpeedButton6, Qt::LeftButton, {}, w->SpeedButton6->rect().center());
    EXPECT_EQ(chosenChips(*w), QStringLiteral("100,000"));
    w->SpeedButton4Click();
    EXPECT_EQ(chosenChips(*w), QStringLiteral("1,000"));
    w->Panel2->setEnabled(false);
    EXPECT_EQ(chosenChips(*w), QStringLiteral("1,000"));

    struct Case {
        const char* saved;
        const char* chosen;
    };
    const Case cases[] = {
        { "mybet=10000000\r\n", "10,000,000" }, { "mybet=10000\r\n", "10,000" },
        { "mybet=2500\r\n", "10,000" }, // not a chip: the chip stays
        { "", "10,000" }, // no key: the chip stays
        { "mybet=0\r\n", "" }, // no chip chosen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        ASSERT_NO_FATAL_FAILURE(writeSettings(dir.path(), c.saved));
        w->openfClick();
        EXPECT_EQ(chosenChips(*w), QString::fromUtf8(c.chosen));
    }
}

TEST_F(WindowTest, EachStakedAreaShowsItsOutcomeFromSettlementUntilBettingOpens)
{
    struct Case {
        const char* name;
        int ptotal, btotal, c1, c2, c4, c5, c6;
        betting::Stakes stakes;
        QStringList texts; // Player, Banker, Tie, Super 6, P Pair, B Pair, Picture
        QStringList kinds;
    };
    const QString minus = QChar(0x2212);
    const Case cases[] = {
        { "player wins", 8, 2, 12, 16, 14, 18, 0, { .p1cash = 10000, .b1cash = 10000 },
            { "+10,000", minus + "10,000", "", "", "", "", "" }, { "won", "lost", "", "", "", "", "" } },
        { "banker on six pays half", 5, 6, 12, 13, 15, 11, 0, { .p1cash = 10000, .b1cash = 10000, .b2cash = 1000 },
            { minus + "10,000", "+5,000", "", "+12,000", "", "", "" }, { "lost", "won", "", "won", "", "", "" } },
        { "a tie hands player and banker back", 4, 4, 12, 12, 13, 11, 0,
            { .p1cash = 10000, .b1cash = 20000, .p2cash = 1000, .b2cash = 1000 },
            { "반환", "반환", "+8,000", minus + "1,000", "", "", "" },
            { "returned", "returned", "won", "lost", "", "", "" } },
        { "pairs and picture", 1, 7, 13, 23, 101, 401, 203,
            { .b1cash = 1000, .p3cash = 1000, .b3cash = 1000, .picture_cash = 2000 },
            { "", "+1,000", "", "", "+11,000", "+11,000", "+16,000" }, { "", "won", "", "", "won", "won", "won" } },
        { "nothing staked", 9, 0, 12, 13, 14, 15, 0, {}, { "", "", "", "", "", "", "" },
            { "", "", "", "", "", "", "" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->setMycash(1000000);
        w->Ptotal = c.ptotal;
        w->Btotal = c.btotal;
        w->card1 = c.c1, w->card2 = c.c2, w->card4 = c.c4, w->card5 = c.c5, w->card6 = c.c6;
        const betting::Stakes s = c.stakes;
        w->p1cash = s.p1cash, w->b1cash = s.b1cash, w->p2cash = s.p2cash, w->b2cash = s.b2cash;
        w->p3cash = s.p3cash, w->b3cash = s.b3cash, w->picture_cash = s.picture_cash;
        w->Button18Click();
        EXPECT_EQ(outcomeTexts(*w), c.texts);
        const auto areas = std::array<Panel*, 7> { w->Panel30, w->Panel29, w->Panel34, w->Panel32, w->Panel38,
            w->Panel36, w->Panel56 };
        for (int i = 0; i < 7; ++i) {
            SCOPED_TRACE(i);
            QLabel* o = w->m_outcome[i];
            EXPECT_EQ(o->property("outcome").toString(), c.kinds[i]);
            // The caption is back to "0" and stays readable beside the outcome.
            EXPECT_EQ(areas[i]->text(), QStringLiteral("0"));
            if (!o->isHidden()) {
                EXPECT_EQ(o->parentWidget(), areas[i]);
                EXPECT_TRUE(areas[i]->rect().contains(o->geometry()));
                EXPECT_GT(o->x(), areas[i]->width() / 2 + 8);
                EXPECT_GE(o->width(), o->sizeHint().width()); // the whole text fits
            }
        }
        // Betting opens: the outcomes go.
        w->Panel2->setEnabled(true);
        EXPECT_EQ(outcomeTexts(*w), QStringList(7, QString()));
        w->Panel2->setEnabled(false);
    }

    // A table cleared in the middle (Ctrl+F8 runs the reset) takes them too.
    w->p1cash = 10000;
    w->Ptotal = 9;
    w->Btotal = 1;
    w->Button18Click();
    EXPECT_EQ(outcomeTexts(*w).first(), QStringLiteral("+10,000"));
    w->reset_but_mycashClick();
    EXPECT_EQ(outcomeTexts(*w), QStringList(7, QString()));
}

TEST_F(WindowTest, TheRoundLoopShowsOutcomesForTheLastTicksOfTheCoup)
{
    cards::Rng rng(7);
    for (int code : cards::buildShoe(rng))
        w->ListBox3 << QString::number(code);
    openBetting(*w);
    w->setMycash(100000);
    w->SpeedButton5Click();
    w->Panel30Click();
    w->Panel34Click();
    while (w->Panel2->isEnabled())
        w->Timer1Timer();
    int shownTicks = 0;
    while (!w->Panel2->isEnabled()) {
        w->Timer1Timer();
        const bool shown = !w->m_outcome[0]->isHidden();
        // Player and Tie both had a stake: both show, from the settlement on.
        EXPECT_EQ(shown, !w->m_outcome[2]->isHidden());
        EXPECT_EQ(shown, w->timer_i_num == 4) << "marker " << w->timer_i_num;
        if (shown)
            ++shownTicks;
    }
    EXPECT_EQ(shownTicks, 3); // counts 3, 2 and 1
    EXPECT_EQ(outcomeTexts(*w), QStringList(7, QString()));
}

TEST_F(WindowTest, HandTotalsFollowTheCardsAsTheyTurn)
{
    // Player 2 + 3 draws a nine (4); banker 3 + 4 stands (7).
    setShoe({ 12, 23, 13, 24, 19, 45, 11, 11, 11, 11, 11, 11, 11, 11, 11 });
    w->Button1Click(); // four cards dealt face down
    struct Step {
        const char* name;
        void (TForm1::*op)(QObject*);
        const char *player, *banker; // "" = no total shown
    };
    const Step steps[] = {
        { "player's first card", &TForm1::cover1Click, "2", "" },
        { "player's second card", &TForm1::cover2Click, "5", "" },
        { "banker's first card", &TForm1::cover4Click, "5", "3" },
        { "banker's second card", &TForm1::cover5Click, "5", "7" },
        { "player's third card, face down", &TForm1::Button3Click, "5", "7" },
        { "player's third card turned", &TForm1::cover3Click, "4", "7" },
        { "no banker third card", &TForm1::Button17Click, "4", "7" },
        { "nothing to turn", &TForm1::cover6Click, "4", "7" },
        { "cards cleared for betting", &TForm1::Button19Click, "", "" },
    };
    auto shown = [](QLabel* l) { return l->isHidden() ? QString() : l->text(); };
    EXPECT_EQ(shown(w->m_playerTotal), QString());
    EXPECT_EQ(shown(w->m_bankerTotal), QString());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        (w.get()->*s.op)(nullptr);
        EXPECT_EQ(shown(w->m_playerTotal), QString::fromLatin1(s.player));
        EXPECT_EQ(shown(w->m_bankerTotal), QString::fromLatin1(s.banker));
    }
    // The final totals are the ones the banners announce.
    EXPECT_EQ(w->Ptotal, 4);
    EXPECT_EQ(w->Btotal, 7);
    // Between the side's title and its cards.
    EXPECT_LT(w->m_playerTotal->geometry().bottom(), w->Image31->y());
    EXPECT_EQ(w->m_playerTotal->x() + w->m_playerTotal->width() / 2, w->Panel23->width() / 2);
}

TEST_F(WindowTest, PhaseReadsOnTheCountdownInEveryState)
{
    auto read = [&] { return w->m_phaseLabel->text(); };
    EXPECT_EQ(read(), QStringLiteral("준비")); // before the table is restored
    w->openfClick();
    EXPECT_EQ(read(), QStringLiteral("정지")); // restored, the loop not started
    EXPECT_FALSE(w->m_notice->isHidden());

    struct State {
        const char* name;
        std::function<void()> enter, leave;
        const char* label;
        bool notice;
    };
    w->SpeedButton2Click();
    w->activateWindow();
    EXPECT_EQ(read(), QStringLiteral("배팅"));
    EXPECT_TRUE(w->m_notice->isHidden());
    const QColor bettingColour = w->cash5->background();
    const State states[] = {
        { "betting closed", [&] { w->Panel2->setEnabled(false); }, [&] { w->Panel2->setEnabled(true); }, "딜링",
            false },
        { "paused", [&] { w->autogame1Click(); }, [&] { w->autogame1Click(); }, "정지", true },
        { "cut dialog", [&] { w->Panel44->show(); }, [&] { w->Panel44->hide(); }, "준비", false },
        { "burn dialog", [&] { w->Panel45->show(); }, [&] { w->Panel45->hide(); }, "준비", false },
        { "shuffling", [&] { w->guide1->hide(); }, [&] { w->guide1->show(); }, "준비", false },
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        s.enter();
        EXPECT_EQ(read(), QString::fromUtf8(s.label));
        EXPECT_NE(w->cash5->background(), bettingColour);
        EXPECT_EQ(!w->m_notice->isHidden(), s.notice);
        s.leave();
        EXPECT_EQ(read(), QStringLiteral("배팅"));
        EXPECT_EQ(w->cash5->background(), bettingColour);
        EXPECT_TRUE(w->m_notice->isHidden());
    }
    // The close question says why the table stands; no notice over it.
    bool noticeAtQuestion = true;
    QString labelAtQuestion;
    w->m_ask = [&](const QString&, QMessageBox::StandardButtons) {
        noticeAtQuestion = !w->m_notice->isHidden();
        labelAtQuestion = read();
        return QMessageBox::Cancel;
    };
    bool canClose = true;
    w->FormCloseQuery(w.get(), canClose);
    EXPECT_FALSE(canClose);
    EXPECT_EQ(labelAtQuestion, QStringLiteral("정지"));
    EXPECT_FALSE(noticeAtQuestion);
    EXPECT_EQ(read(), QStringLiteral("배팅"));

    // The countdown itself is untouched: still the number the loop counts.
    EXPECT_EQ(w->cash5->text(), QString::number(w->SpinEdit6->value()));

    // Through a whole cycle of the loop the word follows the chip bar.
    cards::Rng rng(5);
    for (int code : cards::buildShoe(rng))
        w->ListBox3 << QString::number(code);
    bool sawDealing = false;
    for (int t = 0; t < 40; ++t) {
        w->Timer1Timer();
        EXPECT_EQ(read(), w->Panel2->isEnabled() ? QStringLiteral("배팅") : QStringLiteral("딜링")) << "tick " << t;
        sawDealing = sawDealing || !w->Panel2->isEnabled();
    }
    EXPECT_TRUE(sawDealing);
}

TEST_F(WindowTest, AnInactiveWindowSaysWhyTheGameStands)
{
    openBetting(*w);
    ASSERT_TRUE(w->isActiveWindow());
    EXPECT_TRUE(w->m_notice->isHidden());
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(!w->isActiveWindow());
    EXPECT_EQ(w->m_phaseLabel->text(), QStringLiteral("대기"));
    ASSERT_FALSE(w->m_notice->isHidden());
    EXPECT_EQ(w->m_notice->text(), QStringLiteral("창이 비활성 상태라 게임이 멈춰 있습니다"));
    // The notice lies over the big road, clear of the cards and the bets.
    EXPECT_TRUE(w->Panel3->geometry().contains(w->m_notice->geometry()));
    const QString count = w->cash5->text();
    w->Timer1Timer();
    EXPECT_EQ(w->cash5->text(), count); // the loop waits, as it always did
    // A pause while inactive reads as the pause, the reason the player gave.
    w->autogame1Click();
    EXPECT_EQ(w->m_phaseLabel->text(), QStringLiteral("정지"));
    w->autogame1Click();

    w->activateWindow();
    QTRY_VERIFY(w->isActiveWindow());
    EXPECT_EQ(w->m_phaseLabel->text(), QStringLiteral("배팅"));
    EXPECT_TRUE(w->m_notice->isHidden());
    w->Timer1Timer();
    EXPECT_EQ(w->cash5->text(), QString::number(count.toInt() - 1));
}

TEST_F(WindowTest, ADoubleClickAnywhereOnTheTopBarHidesItAndTheFeltsTakeItsPlace)
{
    w->resize(1920, 1080);
    QCoreApplication::processEvents();
    for (QWidget* target : { static_cast<QWidget*>(w->proname), static_cast<QWidget*>(w->Panel53),
             static_cast<QWidget*>(w->cash6), static_cast<QWidget*>(w->Panel41) }) {
        SCOPED_TRACE(target->metaObject()->className());
        w->Panel41->show();
        QCoreApplication::processEvents();
        const int feltHeight = w->Panel23->height();
        QTest::mouseDClick(target, Qt::LeftButton, {}, QPoint(4, target->height() / 2));
        EXPECT_TRUE(w->Panel41->isHidden());
        QCoreApplication::processEvents();
        EXPECT_EQ(w->Panel23->height(), feltHeight + 50);
        for (auto [felt, image, card] :
            { std::tuple { w->Panel23, w->Image39, w->Image31 }, std::tuple { w->Panel26, w->Image40, w->Image34 } }) {
            EXPECT_EQ(image->geometry(), felt->rect());
            EXPECT_EQ(card->x(), (felt->width() - (3 * 84 + 2 * 10)) / 2);
            EXPECT_EQ(card->y(), (felt->height() - 112) / 2 - 10);
        }
    }
}

TEST_F(WindowTest, BetAreasKeepTheirPlaceWhileTheStatusLineIsHidden)
{
    QCoreApplication::processEvents();
    const QRect before = w->Panel30->geometry();
    w->guide1->hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Panel30->geometry(), before);
    w->guide1->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Panel30->geometry(), before);
}

TEST_F(WindowTest, TooltipsReadAlikeEverywhereAndTheGameRecordShowsItsCount)
{
    w->Ptotal = 9;
    w->Btotal = 1;
    w->Button18Click();
    w->Button18Click();
    ASSERT_EQ(w->gameListBox->toolTip(), QStringLiteral("2"));
    // Over the record's lines, where the pointer rests.
    QWidget* lines = w->gameListBox->viewport();
    QHelpEvent over(QEvent::ToolTip, lines->rect().center(), lines->mapToGlobal(lines->rect().center()));
    QCoreApplication::sendEvent(lines, &over);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("2"));

    // Every hint of the table in one readable look, whatever panel it lies on.
    QStringList backs;
    for (QWidget* owner : { static_cast<QWidget*>(w->gameListBox), static_cast<QWidget*>(w->TrackBar2),
             static_cast<QWidget*>(w->cash6), static_cast<QWidget*>(w->zero_betting), static_cast<QWidget*>(w->Image24),
             static_cast<QWidget*>(w->autogame11) }) {
        SCOPED_TRACE(owner->toolTip().toStdString());
        QToolTip::hideText();
        QToolTip::showText(owner->mapToGlobal(QPoint(2, 2)), owner->toolTip(), owner);
        QWidget* tip = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel") && top->isVisible())
                tip = top;
        ASSERT_NE(tip, nullptr);
        const auto [back, text] = looks(tip);
        EXPECT_GT(qAbs(lightness(text) - lightness(back)), 120)
            << text.name().toStdString() << " on " << back.name().toStdString();
        backs << back.name();
    }
    for (const QString& b : backs)
        EXPECT_EQ(b, backs.first());
    QToolTip::hideText();
}

TEST_F(WindowTest, CheckBoxesShowTheirTickAndRecordListsTheirStyledScrollBar)
{
    for (QCheckBox* c : { w->CheckBox2, w->CheckBox3 }) {
        SCOPED_TRACE(c->text().toStdString());
        c->resize(c->sizeHint());
        QStyleOptionButton opt;
        opt.initFrom(c);
        const QRect box = c->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, c);
        auto darkPixels = [&] {
            const QImage img = c->grab().toImage();
            int n = 0;
            for (int y = box.top() + 2; y < box.bottom() - 1; ++y)
                for (int x = box.left() + 2; x < box.right() - 1; ++x)
                    n += lightness(img.pixelColor(x, y)) < 110;
            return n;
        };
        c->setChecked(false);
        const int unticked = darkPixels();
        c->setChecked(true);
        EXPECT_GT(darkPixels(), unticked + 6);
        // The caption stays white on the dialog's green.
        EXPECT_EQ(c->palette().color(QPalette::WindowText), QColor(Qt::white));
    }

    for (int i = 0; i < 200; ++i)
        w->winListbox->addItem(QStringLiteral("P승:+20,000"));
    QCoreApplication::processEvents();
    QScrollBar* bar = w->winListbox->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const QImage img = bar->grab().toImage();
    int white = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            white += lightness(img.pixelColor(x, y)) > 200;
    EXPECT_EQ(white, 0);
}
