// What makes the table answer the player: a message for every refused
// action, the keyboard, taking chips back and repeating the last bets, the
// settings, the sounds, the help overlay, the top bar that comes back and
// the scoreboard band on screens too small for it.
#include "analysispanel.h"
#include "betting/amount.h"
#include "helpoverlay.h"
#include "settingsdialog.h"
#include "soundboard.h"
#include "tform1.h"
#include "toast.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QShortcut>
#include <QStyle>

using betting::amountText;
using table::Area;
using table::Table;

void TForm1::buildPlayAids()
{
    m_toast = new Toast(this);
    // The help overlay and the settings dialog are made when first wanted:
    // the window starts sooner without them.
    m_sound = new SoundBoard(this);
    connect(m_sound, &SoundBoard::outputChanged, this, [this](SoundBoard::Output o) {
        if (m_settings)
            m_settings->setNoAudioOutput(o == SoundBoard::Output::Off);
    });

    // The running total of the stakes, a small line under the status.
    m_stakeTotal = new QLabel(guide1);
    m_stakeTotal->setObjectName(QStringLiteral("stakeTotal"));
    m_stakeTotal->setAlignment(Qt::AlignCenter);
    static_cast<QBoxLayout*>(guide1->layout())->addWidget(m_stakeTotal);
    m_stakeTotal->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_stakeTotal->setStyleSheet(QStringLiteral("QLabel { color: #f2e6c8; font-size: 12px; font-weight: bold;"
                                               " background: transparent; border: none; }"));
    m_stakeTotal->hide();

    // The betting phase that no coup will follow says so over the big road.
    m_shoeEndNotice = new Panel(QStringLiteral("남은 카드가 부족해 이번 판은 딜링되지 않습니다 · "
                                               "이번 배팅은 모두 반환되고 새 슈를 준비합니다"),
        this);
    m_shoeEndNotice->setObjectName(QStringLiteral("shoeEndNotice"));
    m_shoeEndNotice->setColours(QColor(70, 12, 12, 235), QColor(255, 224, 200));
    m_shoeEndNotice->setFontPixels(17);
    m_shoeEndNotice->setWordWrap(false);
    m_shoeEndNotice->setBorder(QStringLiteral("2px solid #e6c878"));
    m_shoeEndNotice->setContentsMargins(18, 8, 18, 8);
    m_shoeEndNotice->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_shoeEndNotice->hide();

    // What remains of the top bar when it is hidden: a strip with 종료 that
    // brings the bar back on a double click.
    connect(m_topStrip, &Panel::doubleClicked, this, [this] { setTopBarShown(true); });
    connect(quitButton, &QToolButton::clicked, this, [this] { SpeedButton3Click(quitButton); });
    connect(rebetButton, &QToolButton::clicked, this, [this] { sayRefusal(m_table.rebet(), rebetButton); });
    connect(settingsButton, &QToolButton::clicked, this, [this] {
        if (!m_settings) {
            m_settings = new SettingsDialog(m_table, this);
            m_settings->setNoAudioOutput(m_sound->output() == SoundBoard::Output::Off);
        }
        m_settings->showState();
        m_settings->open();
    });
    connect(boardButton, &QToolButton::clicked, this, [this] { setBoardShown(!m_boardShown); });

    // Sounds: one of each kind an event at most (the four opening cards turn
    // together, a repeated bet places several chips).
    connect(&m_table, &Table::happened, this, [this](Table::Happening h) { m_heard.insert(int(h)); });

    bindKeys();
}

void TForm1::bindKeys()
{
    // Keys of the window itself: they work only while it is the active
    // window, and none uses Control with a function key (the global keys).
    auto key = [this](const QKeySequence& seq, std::function<void()> act) {
        auto* s = new QShortcut(seq, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, [this, act] {
            // While the help overlay is up, a key only closes it: Esc there
            // must not also take every stake back.
            if (m_help && m_help->isVisible()) {
                m_help->hide();
                return;
            }
            act();
        });
    };
    const std::pair<int, QToolButton*> chips[5] = { { 1000, SpeedButton4 }, { 10000, SpeedButton5 },
        { 100000, SpeedButton6 }, { 1000000, SpeedButton7 }, { 10000000, SpeedButton8 } };
    for (int i = 0; i < 5; ++i) {
        const auto [value, button] = chips[i];
        key(QKeySequence(Qt::Key_1 + i), [this, value, button] { sayRefusal(m_table.chooseChip(value), button); });
    }
    const std::pair<Qt::Key, Area> areas[7] = { { Qt::Key_P, Area::Player }, { Qt::Key_B, Area::Banker },
        { Qt::Key_T, Area::Tie }, { Qt::Key_S, Area::Super6 }, { Qt::Key_Q, Area::PlayerPair },
        { Qt::Key_W, Area::BankerPair }, { Qt::Key_C, Area::Picture } };
    for (const auto& [k, area] : areas)
        key(QKeySequence(k), [this, area] { placeChip(area); });
    auto takeBack = [this] { sayRefusal(m_table.takeBackChip(), zero_betting); };
    key(QKeySequence(Qt::CTRL | Qt::Key_Z), takeBack);
    key(QKeySequence(Qt::Key_Backspace), takeBack);
    key(QKeySequence(Qt::Key_Escape), [this] { zero_bettingClick(zero_betting); });
    // Enter answers what the table offers: the cut's 확인, then 게임시작,
    // and while betting 재배팅.
    for (Qt::Key k : { Qt::Key_Return, Qt::Key_Enter })
        key(QKeySequence(k), [this] {
            const table::State& s = m_table.state();
            if (s.shoe.cutOpen)
                BitBtn2Click(BitBtn2);
            else if (s.shoe.burnOpen && s.shoe.startShown)
                SpeedButton2Click(SpeedButton2);
            else
                sayRefusal(m_table.rebet(), rebetButton);
        });
    key(QKeySequence(Qt::Key_Space), [this] { autogame1Click(autogame1); });
    key(QKeySequence(Qt::Key_A), [this] { analysisButtonClick(analysisButton); });
    key(QKeySequence(Qt::Key_R), [this] { sayRefusal(m_table.recharge(), SpeedButton16); });
    key(QKeySequence(Qt::Key_M), [this] { m_table.setSoundOn(!m_table.state().preferences.soundOn); });
    key(QKeySequence(Qt::Key_F2), [this] { setTopBarShown(Panel41->isHidden()); });
    key(QKeySequence(Qt::Key_F3), [this] { settingsButton->click(); });
    key(QKeySequence(Qt::Key_G), [this] {
        if (m_smallScreen)
            setBoardShown(!m_boardShown);
    });
    // F1 also closes the overlay it opened.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] {
        if (!m_help)
            m_help = new HelpOverlay(this);
        if (m_help->isVisible()) {
            m_help->hide();
        } else {
            m_help->place();
            m_help->show();
        }
    });
}

QString TForm1::refusalText(const table::Refusal& why) const
{
    const table::State& s = m_table.state();
    using Reason = table::Refusal::Reason;
    switch (why.reason) {
    case Reason::BettingClosed:
        return QStringLiteral("지금은 배팅 시간이 아닙니다");
    case Reason::NoChip:
        return QStringLiteral("먼저 칩을 고르세요 (1 – 5 키)");
    case Reason::NoBankroll:
        if (why.rechargeHelps)
            return QStringLiteral("보유금액이 부족합니다 · 재충전(R)을 누르세요");
        return QStringLiteral("보유금액이 부족합니다");
    case Reason::OverLimit:
        return QStringLiteral("이 구역의 배팅 한도 %1을(를) 넘습니다").arg(amountText(why.amount));
    case Reason::UnderMinimum:
        return QStringLiteral("한 구역의 배팅은 최저 %1부터입니다").arg(amountText(why.amount));
    case Reason::NothingToTakeBack:
        return QStringLiteral("되돌릴 칩이 없습니다");
    case Reason::NoPreviousBets:
        return QStringLiteral("다시 걸 지난 배팅이 없습니다");
    case Reason::RechargeNotNeeded:
        if (why.amount <= 0)
            return QStringLiteral("충전 기준액이 정해지지 않아 재충전할 수 없습니다");
        return QStringLiteral("보유금액과 배팅금액이 충전 기준액 %1 이상이라 재충전할 필요가 없습니다")
            .arg(amountText(why.amount));
    }
    Q_UNUSED(s);
    return {};
}

void TForm1::sayRefusal(std::optional<table::Refusal> why, const QWidget* anchor)
{
    if (why)
        m_toast->say(refusalText(*why), anchor);
}

void TForm1::placeChip(Area area)
{
    const QWidget* anchor = betAreas()[std::size_t(area)];
    sayRefusal(m_table.placeChip(area), anchor);
}

void TForm1::setTopBarShown(bool shown)
{
    Panel41->setVisible(shown);
    showPlayAids();
}

void TForm1::setBoardShown(bool shown)
{
    // The lower band has a place in the layout only on a screen tall enough;
    // elsewhere it comes as a band over the big road, as the analysis panel
    // does: it leaves the layout for good the first time.
    m_boardShown = shown && m_smallScreen;
    if (m_boardShown && Panel5->parentWidget() != this) {
        centralWidget()->layout()->removeWidget(Panel5);
        Panel5->setParent(this);
        // Over the table it needs an edge of its own.
        Panel5->setStyleSheet(QStringLiteral("#Panel5 { background: #1a1a1a; border-bottom: 3px solid #b89b5e; }"));
    }
    if (m_boardShown && m_analysis && !m_analysis->isHidden())
        analysisButtonClick(analysisButton);
    placeBoard();
    showPlayAids();
}

void TForm1::placeBoard()
{
    if (!m_smallScreen || Panel5->parentWidget() != this)
        return;
    Panel5->setVisible(m_boardShown);
    if (!m_boardShown)
        return;
    const int top = Panel3->mapTo(this, QPoint(0, 0)).y();
    Panel5->setGeometry(0, top, width(), qMin(320, Panel49->mapTo(this, QPoint(0, 0)).y() - top));
    Panel5->raise();
}

void TForm1::showPlayAids()
{
    if (!m_toast)
        return;
    const table::State& s = m_table.state();
    // The stakes on the table, while betting.
    const qint64 staked = s.money.stakes().total();
    const bool showTotal = s.round.bettingOpen && staked > 0;
    if (showTotal) {
        const QString text = QStringLiteral("배팅 합계 %1").arg(amountText(staked));
        if (m_stakeTotal->text() != text)
            m_stakeTotal->setText(text);
    }
    if (m_stakeTotal->isHidden() == showTotal)
        m_stakeTotal->setVisible(showTotal);

    // 재충전 is pointed out while betting is open and the bankroll cannot
    // cover the smallest stake.
    const bool attention = s.round.bettingOpen && s.money.bankroll() < s.money.limits().minimum
        && s.money.limits().rechargeLevel > 0
        && betting::rechargeDue(s.money.stakes(), s.money.bankroll(), s.money.limits().rechargeLevel);
    if (SpeedButton16->property("attention").toBool() != attention) {
        SpeedButton16->setProperty("attention", attention);
        SpeedButton16->style()->unpolish(SpeedButton16);
        SpeedButton16->style()->polish(SpeedButton16);
        if (attention)
            m_toast->say(QStringLiteral("보유금액이 최저 배팅액보다 적습니다 · 재충전(R)을 누르세요"), SpeedButton16);
    }

    // The last betting of a shoe.
    const bool shoeEnds = m_table.lastBettingOfShoe();
    if (shoeEnds) {
        m_shoeEndNotice->adjustSize();
        m_shoeEndNotice->move((width() - m_shoeEndNotice->width()) / 2,
            Panel3->mapTo(this, QPoint(0, 0)).y() + Panel3->height() - m_shoeEndNotice->height() - 12);
        m_shoeEndNotice->raise();
    }
    if (m_shoeEndNotice->isHidden() == shoeEnds)
        m_shoeEndNotice->setVisible(shoeEnds);

    // The top bar hidden: its strip keeps 종료, 설정 and 스코어보드 within reach.
    const bool barHidden = Panel41->isHidden();
    if (m_topStrip->isHidden() == barHidden) {
        m_topStrip->setVisible(barHidden);
        auto* into = static_cast<QBoxLayout*>(barHidden ? m_topStrip->layout() : Panel41->layout());
        int at = 1; // after 종료
        for (QToolButton* b : { settingsButton, boardButton }) {
            into->insertWidget(at++, b);
            b->setFixedHeight(barHidden ? 26 : 36);
        }
        settingsButton->show();
    }
    if (boardButton->isHidden() == m_smallScreen)
        boardButton->setVisible(m_smallScreen);
    boardButton->setChecked(m_boardShown);

    // The sounds of what happened in the event just over.
    m_sound->setMuted(!s.preferences.soundOn);
    if (!m_heard.isEmpty()) {
        const std::pair<Table::Happening, SoundBoard::Sound> sounds[] = {
            { Table::Happening::ChipPlaced, SoundBoard::Sound::Chip },
            { Table::Happening::BetsClosed, SoundBoard::Sound::NoMoreBets },
            { Table::Happening::CardTurned, SoundBoard::Sound::Card },
            { Table::Happening::Won, SoundBoard::Sound::Win },
            { Table::Happening::Lost, SoundBoard::Sound::Loss },
        };
        for (const auto& [what, sound] : sounds)
            if (m_heard.contains(int(what)))
                m_sound->play(sound);
        m_heard.clear();
    }
}

bool TForm1::takeBackOnRightClick(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent*>(e)->button() != Qt::RightButton)
        return false;
    const auto areas = betAreas();
    for (std::size_t i = 0; i < areas.size(); ++i) {
        // The area, or the small button inside it.
        if (watched == areas[i]
            || (watched->isWidgetType() && static_cast<QWidget*>(watched)->parentWidget() == areas[i])) {
            sayRefusal(m_table.takeBackChip(Area(i)), areas[i]);
            return true;
        }
    }
    return false;
}
