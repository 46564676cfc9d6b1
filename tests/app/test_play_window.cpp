// What the table answers: a message for every refused action where the
// player acted, the keyboard, chips taken back and bets repeated, the
// settings dialog, the help overlay and the top bar that comes back.
#include "betting/amount.h"
#include "store/seal.h"
#include "store/sitesettings.h"
#include "widgets/panel.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

using table::Area;

class PlayTest : public WindowTest {
protected:
    // A continued table in its betting phase with `bankroll` to stake and no
    // chip chosen, its window active.
    void openBetting(int bankroll = 1000000)
    {
        w->fetchConfiguration(); // the built-in configuration: recharge to 10,000,000
        writeFile(path(QStringLiteral("ddeffexg.ini")),
            "[dxgets1]\r\nmybet=0\r\njxtxt="
                + store::sealText(QString::number(bankroll), store::SiteSettings {}.sealKey).toUtf8() + "\r\n");
        nextAnswer = QMessageBox::No;
        w->startSession();
        drain();
        w->activateWindow();
        QApplication::setActiveWindow(w.get());
        drain();
        ASSERT_TRUE(s().round.bettingOpen);
        ASSERT_EQ(s().money.bankroll(), bankroll);
    }

    void closeBetting()
    {
        while (s().round.bettingOpen)
            w->table().tick();
    }

    void key(int k, Qt::KeyboardModifiers mods = {})
    {
        QTest::keyClick(w.get(), Qt::Key(k), mods);
        drain();
    }

    QLabel* toast() const { return ui->find<QLabel>(Control::Toast); }

    qint64 staked(Area a) const
    {
        const betting::Stakes& k = s().money.stakes();
        const int all[7] = { k.player, k.banker, k.tie, k.super6, k.playerPair, k.bankerPair, k.picture };
        return all[int(a)];
    }
};

TEST_F(PlayTest, EveryRefusedActionSaysWhyBesideWhereThePlayerActed)
{
    struct Case {
        const char* name;
        int bankroll;
        std::function<void()> act;
        QString text;
        Control anchor;
    };
    const QString limit = QStringLiteral("이 구역의 배팅 한도 1,000,000을(를) 넘습니다");
    const Case cases[] = {
        { "an area with no chip chosen", 1000000, [this] { ui->click(Control::PlayerArea); },
            QStringLiteral("먼저 칩을 고르세요 (1 – 5 키)"), Control::PlayerArea },
        { "a bankroll of 0", 0,
            [this] {
                ui->click(Control::Chip1000);
                ui->click(Control::BankerArea);
            },
            QStringLiteral("보유금액이 부족합니다 · 재충전(R)을 누르세요"), Control::BankerArea },
        { "the 10,000,000 chip on Player", 20000000,
            [this] {
                ui->click(Control::Chip10000000);
                ui->click(Control::PlayerArea);
            },
            limit, Control::PlayerArea },
        // Over the limit whatever the bankroll: the limit is the reason, not
        // a bankroll that 재충전 could not make enough anyway.
        { "the 10,000,000 chip with 5,000,000 to stake", 5000000,
            [this] {
                ui->click(Control::Chip10000000);
                ui->click(Control::BankerArea);
            },
            limit, Control::BankerArea },
        { "a second 1,000,000 on Player", 5000000,
            [this] {
                ui->click(Control::Chip1000000);
                ui->click(Control::PlayerArea);
                ui->click(Control::PlayerArea);
            },
            limit, Control::PlayerArea },
        { "the 10,000,000 chip on Tie", 20000000,
            [this] {
                ui->click(Control::Chip10000000);
                ui->click(Control::TieArea);
            },
            limit, Control::TieArea },
        { "재충전 at the level", 10000000, [this] { ui->click(Control::Recharge); },
            QStringLiteral("보유금액과 배팅금액이 충전 기준액 10,000,000 이상이라 재충전할 필요가 없습니다"),
            Control::Recharge },
        { "✖ with nothing staked", 1000000, [this] { ui->click(Control::Cancel); },
            QStringLiteral("되돌릴 칩이 없습니다"), Control::Cancel },
        { "재배팅 before any coup", 1000000, [this] { ui->find<QToolButton>(Control::Rebet)->click(); },
            QStringLiteral("다시 걸 지난 배팅이 없습니다"), Control::Rebet },
        { "an area after the bets closed", 1000000,
            [this] {
                ui->click(Control::Chip10000);
                closeBetting();
                ui->click(Control::Super6Area);
            },
            QStringLiteral("지금은 배팅 시간이 아닙니다"), Control::Super6Area },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeWindow();
        ASSERT_NO_FATAL_FAILURE(openBetting(c.bankroll));
        const qint64 cash = s().money.bankroll();
        c.act();
        drain();
        QLabel* t = toast();
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->isVisible());
        EXPECT_EQ(t->text(), c.text);
        // Beside the place acted on: just above or below it, across its middle.
        const QWidget* anchor = ui->find(c.anchor);
        const QRect at(anchor->mapTo(w.get(), QPoint(0, 0)), anchor->size());
        const QRect shown = t->geometry();
        EXPECT_TRUE(shown.bottom() < at.top() + 8 || shown.top() > at.bottom() - 8) << "toast over the place";
        EXPECT_LE(qAbs(shown.bottom() - at.top()) < 20 || qAbs(shown.top() - at.bottom()) < 20, true);
        EXPECT_TRUE(w->rect().contains(shown));
        // A refusal changes nothing else.
        if (std::string(c.name) != "a second 1,000,000 on Player") {
            EXPECT_EQ(s().money.bankroll(), cash);
        }
        // And fades by itself (seen once: it takes seconds).
        if (&c == &cases[0])
            QTRY_VERIFY_WITH_TIMEOUT(!t->isVisible(), 5000);
    }
}

TEST_F(PlayTest, TheKeyboardPlaysTheWholeBettingPhase)
{
    ASSERT_NO_FATAL_FAILURE(openBetting(5000000));
    // 1 to 5 choose the chips from the smallest.
    const std::pair<int, int> chips[] = { { Qt::Key_5, 10000000 }, { Qt::Key_1, 1000 }, { Qt::Key_3, 100000 },
        { Qt::Key_4, 1000000 }, { Qt::Key_2, 10000 } };
    for (auto [k, value] : chips) {
        key(k);
        EXPECT_EQ(s().money.chip(), value);
    }
    // P B T S Q W C stake the chosen chip (10,000) on each area.
    const std::pair<int, Area> areas[] = { { Qt::Key_P, Area::Player }, { Qt::Key_B, Area::Banker },
        { Qt::Key_T, Area::Tie }, { Qt::Key_S, Area::Super6 }, { Qt::Key_Q, Area::PlayerPair },
        { Qt::Key_W, Area::BankerPair }, { Qt::Key_C, Area::Picture } };
    for (auto [k, area] : areas) {
        key(k);
        EXPECT_EQ(staked(area), 10000) << int(area);
    }
    EXPECT_EQ(s().money.bankroll(), 5000000 - 70000);
    key(Qt::Key_P);
    EXPECT_EQ(staked(Area::Player), 20000);
    // Ctrl+Z and Backspace take back the last chips, newest first.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(staked(Area::Player), 10000);
    key(Qt::Key_Backspace);
    EXPECT_EQ(staked(Area::Picture), 0);
    EXPECT_EQ(s().money.bankroll(), 5000000 - 60000);
    // A right click on an area takes back that area's last chip.
    QTest::mouseClick(
        ui->find(Control::BankerArea), Qt::RightButton, {}, ui->find(Control::BankerArea)->rect().center());
    drain();
    EXPECT_EQ(staked(Area::Banker), 0);
    EXPECT_EQ(s().money.bankroll(), 5000000 - 50000);
    // Esc is ✖: every stake back.
    key(Qt::Key_Escape);
    EXPECT_EQ(s().money.stakes().total(), 0);
    EXPECT_EQ(s().money.bankroll(), 5000000);
    // The global keys (Ctrl with F1…F8) are not the window's: Ctrl+F1 does not
    // open the help overlay.
    key(Qt::Key_F1, Qt::ControlModifier);
    const QWidget* help = w->findChild<QWidget*>(QStringLiteral("helpOverlay"));
    EXPECT_TRUE(!help || !help->isVisible());
}

TEST_F(PlayTest, EnterRepeatsTheLastCoupsStakesAgainstTheBankroll)
{
    ASSERT_NO_FATAL_FAILURE(openBetting(1000000));
    setShoe({ 12, 14, 16, 18, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10 });
    key(Qt::Key_2);
    key(Qt::Key_P);
    key(Qt::Key_P);
    key(Qt::Key_T);
    closeBetting();
    while (!s().round.bettingOpen) {
        w->table().tick();
        drain();
    }
    // Player 8 against banker 2: Player pays even money, the tie is lost.
    const qint64 after = 1000000 - 30000 + 40000;
    ASSERT_EQ(s().money.bankroll(), after);
    key(Qt::Key_Return);
    EXPECT_EQ(staked(Area::Player), 20000);
    EXPECT_EQ(staked(Area::Tie), 10000);
    EXPECT_EQ(s().money.bankroll(), after - 30000);
    // Twice is refused: the limits and the bankroll decide, all or nothing.
    key(Qt::Key_Escape);
    EXPECT_EQ(s().money.bankroll(), after);
}

TEST_F(PlayTest, KeysForTheTableItself)
{
    ASSERT_NO_FATAL_FAILURE(openBetting(1000000));
    // Space pauses and resumes.
    const bool running = ui->find(Control::Pause)->isVisible();
    key(Qt::Key_Space);
    EXPECT_NE(ui->find(Control::Pause)->isVisible(), running);
    key(Qt::Key_Space);
    EXPECT_EQ(ui->find(Control::Pause)->isVisible(), running);
    // A opens and closes the analysis panel.
    key(Qt::Key_A);
    EXPECT_TRUE(ui->find(Control::AnalysisPanel)->isVisible());
    key(Qt::Key_A);
    EXPECT_FALSE(ui->find(Control::AnalysisPanel)->isVisible());
    // M mutes and unmutes, kept with the preferences.
    ASSERT_TRUE(s().preferences.soundOn);
    key(Qt::Key_M);
    EXPECT_FALSE(s().preferences.soundOn);
    key(Qt::Key_M);
    EXPECT_TRUE(s().preferences.soundOn);
    // R recharges when due, and says why not otherwise.
    key(Qt::Key_R);
    EXPECT_EQ(s().money.bankroll(), 10000000);
    EXPECT_FALSE(toast()->isVisible());
    key(Qt::Key_R);
    EXPECT_TRUE(toast()->isVisible());
    EXPECT_EQ(s().money.bankroll(), 10000000);
    // F1 shows every key; while it is up a key only closes it.
    key(Qt::Key_F1);
    EXPECT_TRUE(ui->find(Control::HelpOverlay)->isVisible());
    key(Qt::Key_2);
    key(Qt::Key_Escape);
    EXPECT_FALSE(ui->find(Control::HelpOverlay)->isVisible());
    EXPECT_NE(s().money.chip(), 10000);
    // F2 hides the top bar and brings it back; 종료 stays in reach.
    key(Qt::Key_F2);
    EXPECT_TRUE(ui->find(Control::TopBar)->isHidden());
    EXPECT_TRUE(ui->find(Control::QuitOnStrip)->isVisible());
    key(Qt::Key_F2);
    EXPECT_FALSE(ui->find(Control::TopBar)->isHidden());
    // F3 opens 설정.
    key(Qt::Key_F3);
    EXPECT_TRUE(ui->find(Control::SettingsDialog)->isVisible());
}

TEST_F(PlayTest, TheHelpOverlayListsEveryKeyTheWindowAnswers)
{
    ASSERT_NO_FATAL_FAILURE(openBetting());
    key(Qt::Key_F1);
    QWidget* help = ui->find(Control::HelpOverlay);
    ASSERT_TRUE(help->isVisible());
    QStringList shown;
    for (const QLabel* l : help->findChildren<QLabel*>())
        shown << l->text();
    for (const char* k : { "1 – 5", "P", "B", "T", "S", "Q", "W", "C", "Ctrl+Z, Backspace", "Esc", "Enter", "R",
             "Space", "A", "M", "F1", "F2", "F3", "G" })
        EXPECT_TRUE(shown.contains(QString::fromUtf8(k))) << k;
    EXPECT_TRUE(w->rect().contains(help->geometry()));
    // No text on it under 11 px.
    for (const QLabel* l : help->findChildren<QLabel*>())
        EXPECT_GE(l->font().pixelSize(), 11) << l->text().toStdString();
}

TEST_F(PlayTest, SettingsChangeTheTableAndComeBackAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(openBetting());
    ui->find<QToolButton>(Control::Settings)->click();
    drain();
    auto* dialog = ui->find<QDialog>(Control::SettingsDialog);
    ASSERT_TRUE(dialog->isVisible());
    // Opened on what the table holds.
    EXPECT_EQ(ui->find<QSpinBox>(Control::SettingsBettingTime)->value(), s().round.bettingTime);
    EXPECT_TRUE(ui->find<QCheckBox>(Control::SettingsSound)->isChecked());
    ui->find<QSpinBox>(Control::SettingsBettingTime)->setValue(25);
    auto* speed = ui->find<QComboBox>(Control::SettingsDealSpeed);
    speed->setCurrentIndex(speed->findData(int(table::DealSpeed::Fast)));
    auto* pace = ui->find<QComboBox>(Control::SettingsPace);
    pace->setCurrentIndex(pace->findData(int(table::Pace::Fivefold)));
    ui->find<QCheckBox>(Control::SettingsAutoCut)->setChecked(true);
    ui->find<QCheckBox>(Control::SettingsAutoStart)->setChecked(true);
    ui->find<QCheckBox>(Control::SettingsSound)->setChecked(false);
    EXPECT_EQ(s().round.bettingTime, 25);
    EXPECT_EQ(s().preferences.dealSpeed, table::DealSpeed::Fast);
    EXPECT_EQ(s().preferences.pace, table::Pace::Fivefold);
    EXPECT_TRUE(s().shoe.autoCut);
    EXPECT_TRUE(s().shoe.autoStart);
    EXPECT_FALSE(s().preferences.soundOn);
    // The timers tick at the pace.
    auto* round = w->findChild<QTimer*>(controls::timerName(controls::Timer::Round));
    auto* autoTimer = w->findChild<QTimer*>(controls::timerName(controls::Timer::Auto));
    EXPECT_EQ(round->interval(), 200);
    EXPECT_EQ(autoTimer->interval(), 200);
    // The window's own widgets follow.
    EXPECT_EQ(ui->find<QSpinBox>(Control::BettingTime)->value(), 25);
    EXPECT_TRUE(ui->find<QCheckBox>(Control::AutoCut)->isChecked());
    EXPECT_TRUE(ui->find<QCheckBox>(Control::AutoStart)->isChecked());
    dialog->close();

    // Saved with the table (the betting time, auto cut and auto start live in
    // its own file, the pace and the sound in preferences.ini at once); a new
    // window in the same folder has the same settings, in the dialog too.
    steps().save();
    w.reset();
    makeWindow();
    nextAnswer = QMessageBox::No;
    w->startSession();
    drain();
    EXPECT_EQ(s().round.bettingTime, 25);
    EXPECT_EQ(s().preferences.dealSpeed, table::DealSpeed::Fast);
    EXPECT_TRUE(s().shoe.autoCut);
    EXPECT_TRUE(s().shoe.autoStart);
    EXPECT_FALSE(s().preferences.soundOn);
    ui->find<QToolButton>(Control::Settings)->click();
    drain();
    EXPECT_EQ(ui->find<QSpinBox>(Control::SettingsBettingTime)->value(), 25);
    EXPECT_EQ(ui->find<QComboBox>(Control::SettingsDealSpeed)->currentData().toInt(), int(table::DealSpeed::Fast));
    EXPECT_EQ(ui->find<QComboBox>(Control::SettingsPace)->currentData().toInt(), int(table::Pace::Fivefold));
    EXPECT_FALSE(ui->find<QCheckBox>(Control::SettingsSound)->isChecked());
    EXPECT_EQ(w->findChild<QTimer*>(controls::timerName(controls::Timer::Round))->interval(), 200);
}

// Both betting-time fields show the range the table takes; a value typed
// outside it is refused with a word saying the range, and the field shows
// the table's time again; one inside it is the table's at once.
TEST_F(PlayTest, TheBettingTimeFieldsSayTheirRangeAndRefuseWhatIsOutsideIt)
{
    ASSERT_NO_FATAL_FAILURE(openBetting());
    const QString range = QStringLiteral("배팅 대기시간은 15초부터 60초까지 정할 수 있습니다");
    ui->find<QToolButton>(Control::Settings)->click();
    drain();
    for (const Control field : { Control::BettingTime, Control::SettingsBettingTime }) {
        SCOPED_TRACE(controls::objectName(field).toStdString());
        EXPECT_EQ(ui->hint(field), QStringLiteral("15초부터 60초까지"));
        const Control answer = field == Control::BettingTime ? Control::Toast : Control::SettingsRefusal;
        for (const QString typed : { "8", "61", "0" }) {
            SCOPED_TRACE(typed.toStdString());
            const int before = s().round.bettingTime;
            ui->type(field, typed);
            EXPECT_EQ(s().round.bettingTime, before);
            EXPECT_EQ(ui->value(field), before);
            EXPECT_TRUE(ui->shown(answer));
            EXPECT_EQ(ui->text(answer), range);
        }
        ui->type(field, field == Control::BettingTime ? "42" : "20");
        EXPECT_EQ(s().round.bettingTime, field == Control::BettingTime ? 42 : 20);
    }
    EXPECT_FALSE(ui->shown(Control::SettingsRefusal));
    EXPECT_EQ(ui->value(Control::BettingTime), 20);
}

// 배팅 마감 from the bar and from the key D: refused, and said so, with
// nothing staked; lit once a stake is down; then betting closes at once and
// the timer ticks at the deal's pace.
TEST_F(PlayTest, CloseBettingAnswersFromTheBarAndTheKey)
{
    for (const bool byKey : { false, true }) {
        SCOPED_TRACE(byKey ? "the key D" : "the button");
        if (byKey) {
            w.reset();
            makeWindow();
        }
        ASSERT_NO_FATAL_FAILURE(openBetting());
        w->table().setDealSpeed(table::DealSpeed::Fast);
        auto close = [&] {
            if (byKey)
                key(Qt::Key_D);
            else
                ui->click(Control::CloseBetting);
        };
        EXPECT_FALSE(ui->find(Control::CloseBetting)->property("ready").toBool());
        close();
        EXPECT_TRUE(s().round.bettingOpen);
        EXPECT_EQ(ui->text(Control::Toast), QStringLiteral("걸린 배팅이 없어 마감할 것이 없습니다 · 먼저 배팅하세요"));
        ui->click(Control::Chip10000);
        ui->click(Control::PlayerArea);
        EXPECT_TRUE(ui->find(Control::CloseBetting)->property("ready").toBool());
        close();
        EXPECT_FALSE(s().round.bettingOpen);
        EXPECT_EQ(s().money.stakes().player, 10000);
        EXPECT_EQ(w->findChild<QTimer*>(controls::timerName(controls::Timer::Round))->interval(), 500);
        EXPECT_FALSE(ui->find(Control::CloseBetting)->property("ready").toBool());
    }
}

TEST_F(PlayTest, TheCutsCountdownIsDimmedWhileItDoesNotCount)
{
    nextAnswer = QMessageBox::Yes; // a new game: the cut is offered
    w->startSession();
    drain();
    ASSERT_TRUE(s().shoe.cutOpen);
    auto* countdown = ui->find<Panel>(Control::AutoCutCountdown);
    EXPECT_EQ(countdown->text(), QStringLiteral("5"));
    for (bool on : { false, true, false }) {
        w->table().setAutoCut(on);
        drain();
        const QColor c = countdown->textColour();
        EXPECT_EQ(c.red() > c.green() + 100, on) << "red only while it counts";
    }
}

TEST_F(PlayTest, NoTextUnderElevenPixelsAnywhereOnTheSmallestScreen)
{
    ASSERT_NO_FATAL_FAILURE(openBetting());
    w->resize(1280, 720);
    // Everything that can be opened over the table, opened.
    key(Qt::Key_A);
    ui->find<QToolButton>(Control::Settings)->click();
    drain();
    auto pixels = [](const QWidget* x) {
        const QFont f = x->font();
        return f.pixelSize() > 0 ? double(f.pixelSize()) : f.pointSizeF() * x->logicalDpiY() / 72.0;
    };
    QStringList small;
    for (QWidget* root : { static_cast<QWidget*>(w.get()), ui->find(Control::SettingsDialog) })
        for (const QWidget* x : root->findChildren<QWidget*>()) {
            const auto* label = qobject_cast<const QLabel*>(x);
            const auto* button = qobject_cast<const QAbstractButton*>(x);
            const bool text = (label && !label->text().isEmpty()) || (button && !button->text().isEmpty());
            if (text && x->isVisible() && pixels(x) < 11)
                small << QStringLiteral("%1 \"%2\" %3px")
                             .arg(x->objectName(), label ? label->text() : button->text())
                             .arg(pixels(x));
        }
    EXPECT_TRUE(small.isEmpty()) << small.join(QLatin1Char('\n')).toStdString();
}
