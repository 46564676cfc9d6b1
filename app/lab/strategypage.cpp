/*
 * Turns the boxes of a betting session into a strategy::Plan, hands it to StrategyEvaluator for
 * the exact figures and for a replay of the recorded coups, and shows what comes back as charts,
 * labels and text. An edit goes through inputsChanged(), which cancels the work under way and
 * restarts a single-shot timer; when that fires, evaluateNow() checks the plan and asks for both
 * results. They return as signals to showExact() and showReplay(), while a second timer polls the
 * progress. m_shown keeps the last exact result with its plan, and the figures' texts are made
 * from it. m_filling is set while code writes the boxes, so that their change signals do not count
 * as edits; m_edited marks the boxes that no longer follow the table.
 */
#include "strategypage.h"

#include "window/controls.h"

#include "betting/amount.h"
#include "charts/distributionchart.h"
#include "charts/ruincurve.h"
#include "widgets/panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

using strategy::System;

namespace {
const QString kBoundMeaning = QStringLiteral("표시된 값 ± 오차 한계 안에 정확한 값이 있습니다 (계산에 영향이 없는 아주 "
                                             "작은 확률은 빼고 그 몫을 셉니다).");

// Rounded to a whole number first, halves away from zero: -0.4 is passed on as 0, -0.5 as -1.
QString signedAmount(double v) { return betting::signedAmountText(std::llround(v)); }

// The engine refuses a session it cannot finish in a few seconds or in
// its memory; its reason names the bound that was passed.
QString refusal(const QString& error)
{
    // The two tests look for English words inside the engine's error text, so a change of wording
    // there silently falls back to this general reason.
    QString why = QStringLiteral("계산할 양이 너무 많습니다");
    if (error.contains(QLatin1String("system states")))
        why = QStringLiteral("시스템이 기억해야 할 경우가 너무 많습니다");
    else if (error.contains(QLatin1String("bankroll cells")))
        why = QStringLiteral("보유금액이 가질 수 있는 값이 너무 많습니다");
    return QStringLiteral("이 세션은 정확히 계산하기에 너무 큽니다: %1. 게임 수를 줄이거나 단위를 키워 보세요.")
        .arg(why);
}

// The sentence part that says how a replayed session ended, put in the middle of the text
// showReplay() builds.
QString endText(strategy::Session::End end)
{
    using End = strategy::Session::End;
    switch (end) {
    case End::Coups:
        return QStringLiteral("게임 수를 다 채움");
    case End::Ruin:
        return QStringLiteral("파산 (다음 배팅을 걸 수 없음)");
    case End::Target:
        return QStringLiteral("목표 도달");
    case End::StopLoss:
        return QStringLiteral("손절");
    case End::Playing:
        break;
    }
    // Reached by Playing: the records ran out while the session could still go on, with none of
    // its own ends met.
    return QStringLiteral("기록된 게임이 끝남");
}

// The whole page's style sheet, its sizes given for a page 1280 pixels across and multiplied by
// the scale: at 1.5 the 13-pixel text becomes 19.5, rounded to 20. Each arg() fills the lowest
// placeholder left, everywhere it occurs, so the calls at the end have to stay in the order %1 to
// %5.
QString pageStyle(double scale)
{
    const auto px = [scale](int at1280) { return qRound(at1280 * scale); };
    return QStringLiteral(R"(
QLabel { color: #eeeeee; font-size: %1px; }
QLabel[role="name"] { color: #bdbdbd; }
QLabel[role="title"] { color: #e6c878; font-size: %2px; font-weight: bold; }
QLabel[role="note"] { color: #bdbdbd; font-size: %3px; }
QLabel[role="message"] { color: #ffb45a; font-size: %1px; font-weight: bold; }
QComboBox, QSpinBox { background: #1c1c1c; color: #f2f2f2; border: 1px solid #6e5c37; padding: 1px 4px;
  font-size: %1px; min-height: %4px; }
QComboBox QAbstractItemView { background: #1c1c1c; color: #f2f2f2; selection-background-color: #6e5c37; }
QPushButton { background: #2a2418; color: #e6c878; border: 1px solid #b89b5e; padding: 2px 8px; font-size: %3px; }
QPushButton:disabled { color: #777777; border-color: #555555; }
QProgressBar { background: #1c1c1c; color: #f2f2f2; border: 1px solid #6e5c37; font-size: %3px; text-align: center;
  max-height: %5px; }
QProgressBar::chunk { background: #7d6838; }
)")
        .arg(px(13))
        .arg(px(14))
        .arg(px(12))
        .arg(px(20))
        .arg(px(16));
}
} // namespace

// The name shown in the system list. The switch has no default, so a compiler that warns about
// unhandled enum values points here when a kind is added; until then such a kind would get an
// empty name.
QString StrategyPage::systemName(System::Kind kind)
{
    switch (kind) {
    case System::Kind::Flat:
        return QStringLiteral("플랫 (같은 금액)");
    case System::Kind::Martingale:
        return QStringLiteral("마틴게일");
    case System::Kind::Paroli:
        return QStringLiteral("파롤리");
    case System::Kind::Fibonacci:
        return QStringLiteral("피보나치");
    case System::Kind::Dalembert:
        return QStringLiteral("달랑베르");
    case System::Kind::Labouchere:
        return QStringLiteral("라부셰르");
    case System::Kind::OneThreeTwoSix:
        return QStringLiteral("1-3-2-6");
    case System::Kind::Oscar:
        return QStringLiteral("오스카 그라인드");
    case System::Kind::Follow:
        return QStringLiteral("따라가기");
    case System::Kind::Oppose:
        return QStringLiteral("반대로 가기");
    }
    return {};
}

// The one-line rule under the charts' heading area. It describes in words what the system does, so
// it has to be changed along with the system's behaviour.
QString StrategyPage::systemRule(System::Kind kind)
{
    switch (kind) {
    case System::Kind::Flat:
        return QStringLiteral("매 게임 같은 곳에 1단위를 겁니다.");
    case System::Kind::Martingale:
        return QStringLiteral("지면 배팅을 두 배로, 이기면 1단위로 돌아갑니다. 타이는 그대로, 최대 배팅을 넘으면 "
                              "1단위부터 다시.");
    case System::Kind::Paroli:
        return QStringLiteral("이기면 두 배로 올리고, 지거나 세 번 연속 이기면 1단위로 돌아갑니다 (1, 2, 4).");
    case System::Kind::Fibonacci:
        return QStringLiteral("1, 1, 2, 3, 5, 8…단위로 걸며, 지면 한 칸 앞으로, 이기면 두 칸 뒤로 갑니다.");
    case System::Kind::Dalembert:
        return QStringLiteral("지면 1단위 올리고, 이기면 1단위 내립니다 (1단위 밑으로는 내리지 않음).");
    case System::Kind::Labouchere:
        return QStringLiteral("목록 1-2-3의 처음과 끝을 더해 걸고, 이기면 둘을 지우고 지면 건 금액을 끝에 적습니다.");
    case System::Kind::OneThreeTwoSix:
        return QStringLiteral("연속으로 이기는 동안 1, 3, 2, 6단위를 걸고, 지거나 네 번째 승리 뒤 1단위로 "
                              "돌아갑니다.");
    case System::Kind::Oscar:
        return QStringLiteral("지면 그대로, 이기면 1단위 올리되, 한 회차에 1단위 이익을 넘게 걸지 않습니다.");
    case System::Kind::Follow:
        return QStringLiteral("타이가 아닌 직전 게임에서 이긴 쪽(플레이어 또는 뱅커)에 1단위를 겁니다.");
    case System::Kind::Oppose:
        return QStringLiteral("타이가 아닌 직전 게임에서 진 쪽에 1단위를 겁니다.");
    }
    return {};
}

QString StrategyPage::amount(double value) { return betting::amountText(std::llround(value)); }

// A probability from 0 to 1 as a percentage with two decimals. Only a true 0 or 1 may read as
// 0.00% or 100.00%: 0.00003 would round to 0.00% and is shown as under 0.01%, and 0.99996 would
// round to 100.00% and is shown as over 99.99%.
QString StrategyPage::chance(double value)
{
    if (value > 0 && value < 0.00005)
        return QStringLiteral("0.01% 미만");
    if (value < 1 && value > 0.99995)
        return QStringLiteral("99.99% 초과");
    return QString::number(value * 100, 'f', 2) + QLatin1Char('%');
}

StrategyPage::StrategyPage(QWidget* parent)
    : QWidget(parent)
    , m_evaluator(new StrategyEvaluator(this))
    , m_settle(new QTimer(this))
    , m_poll(new QTimer(this))
{
    setObjectName(controls::objectName(Control::StrategyPage));
    setStyleSheet(pageStyle(1));
    // The inputs settle (a number typed digit by digit) before any work starts.
    m_settle->setSingleShot(true);
    // Every change restarts the timer, so the work starts 350 ms after the last one, not after the
    // first.
    m_settle->setInterval(350);
    connect(m_settle, &QTimer::timeout, this, &StrategyPage::evaluateNow);
    // The evaluator has no progress signal: its thread only raises a counter, which is read ten
    // times a second while an evaluation is in hand.
    m_poll->setInterval(100);
    connect(m_poll, &QTimer::timeout, this, &StrategyPage::showProgress);
    connect(m_evaluator, &StrategyEvaluator::evaluated, this, &StrategyPage::showExact);
    connect(m_evaluator, &StrategyEvaluator::replayed, this, &StrategyPage::showReplay);
    // build() has to come first, as the two calls after it read and write the boxes it makes. It
    // leaves the area list empty; systemChanged() fills it.
    build();
    fillFromTable();
    systemChanged();
}

// A number box with thousands separators, used for amounts and for the number of coups. Its least
// value also matters to plan(): 1 rules out a zero unit or bet, while 0 is allowed where it stands
// for "none".
QSpinBox* StrategyPage::amountBox(Control name, int least)
{
    auto* box = new QSpinBox(this);
    box->setObjectName(controls::objectName(name));
    box->setLocale(QLocale(QLocale::English));
    box->setGroupSeparatorShown(true);
    box->setRange(least, std::numeric_limits<int>::max());
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setAlignment(Qt::AlignRight);
    box->setAccelerated(true);
    return box;
}

// Makes every widget once, in three columns: the inputs, the charts and the figures. Only the
// charts' column has a stretch factor, so it takes the width that is left over.
void StrategyPage::build()
{
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(16);

    // The inputs.
    auto* inputs = new QVBoxLayout();
    inputs->setSpacing(4);
    auto* head = new QHBoxLayout();
    head->addWidget(plainLabel(QStringLiteral("전략 실험실"), this, "title"));
    head->addStretch(1);
    m_fromTable = new QPushButton(QStringLiteral("테이블 값으로"), this);
    m_fromTable->setObjectName(controls::objectName(Control::StrategyFromTable));
    m_fromTable->setToolTip(QStringLiteral("단위, 보유금액, 최소·최대 배팅을 지금 테이블의 값으로 되돌립니다"));
    connect(m_fromTable, &QPushButton::clicked, this, [this] {
        // The marks are cleared before the fill, which skips marked boxes; the other way round
        // nothing would be written. The number of coups, the target and the stop loss have no
        // table value and stay as they are.
        m_edited = {};
        fillFromTable();
    });
    head->addWidget(m_fromTable);
    inputs->addLayout(head);

    m_system = new QComboBox(this);
    m_system->setObjectName(controls::objectName(Control::StrategySystem));
    for (System::Kind k : System::kinds())
        m_system->addItem(systemName(k), int(k));
    // Chosen before the signals are connected further down, so systemChanged() does not run while
    // the other boxes do not exist yet.
    m_system->setCurrentIndex(m_system->findData(int(System::Kind::Martingale)));
    m_area = new QComboBox(this);
    m_area->setObjectName(controls::objectName(Control::StrategyArea));
    m_unit = amountBox(Control::StrategyUnit, 1);
    m_bankroll = amountBox(Control::StrategyBankroll, 1);
    m_coups = amountBox(Control::StrategyCoups, 1);
    m_coups->setMaximum(100000);
    m_coups->setValue(100);
    // The least value of 0 is what shows the special text: a spin box displays it in place of its
    // minimum. plan() reads the same 0 as no target, and likewise for the stop loss.
    m_target = amountBox(Control::StrategyTarget, 0);
    m_target->setSpecialValueText(QStringLiteral("없음"));
    m_stopLoss = amountBox(Control::StrategyStopLoss, 0);
    m_stopLoss->setSpecialValueText(QStringLiteral("없음"));
    m_min = amountBox(Control::StrategyMinimum, 1);
    m_max = amountBox(Control::StrategyMaximum, 1);
    m_target->setToolTip(QStringLiteral("순이익이 이만큼이 되면 멈춥니다 (0: 없음)"));
    m_stopLoss->setToolTip(QStringLiteral("잃은 금액이 이만큼이 되면 멈춥니다 (0: 없음)"));

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    const std::array<std::pair<const char*, QWidget*>, 9> fields { {
        { "시스템", m_system },
        { "배팅", m_area },
        { "단위", m_unit },
        { "보유금액", m_bankroll },
        { "게임 수", m_coups },
        { "목표 순이익", m_target },
        { "최소 배팅", m_min },
        { "손절 금액", m_stopLoss },
        { "최대 배팅", m_max },
    } };
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Two fields to a row, each a label and a box. Field 5 (counted from 0) goes to row 2 with
        // its label in column 2 and its box in column 3; the ninth stands alone in row 4.
        const int row = int(i / 2), column = int(i % 2) * 2;
        grid->addWidget(plainLabel(QString::fromUtf8(fields[i].first), this, "name"), row, column);
        grid->addWidget(fields[i].second, row, column + 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    inputs->addLayout(grid);
    m_tableNote = plainLabel(QString(), this, "note");
    m_tableNote->setWordWrap(true);
    // As wide as the boxes above it, however long.
    m_tableNote->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    inputs->addWidget(m_tableNote);
    inputs->addStretch(1);
    root->addLayout(inputs, 0);

    for (QComboBox* box : { m_system, m_area })
        box->setMinimumWidth(120);
    connect(m_system, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            systemChanged();
    });
    connect(m_area, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling)
            return;
        fillFromTable(); // the maximum depends on the area
        // fillFromTable() reports a change only when it wrote a box, but the area itself is part
        // of the plan. Where both calls happen, the second just cancels and restarts the timer
        // again.
        inputsChanged();
    });
    // The number beside each box is its index in m_edited. -1 marks a box the table has no value
    // for: its edits start a new calculation but have nothing to stop following.
    const std::array<std::pair<QSpinBox*, int>, 7> boxes { { { m_unit, Unit }, { m_bankroll, Bankroll }, { m_min, Min },
        { m_max, Max }, { m_coups, -1 }, { m_target, -1 }, { m_stopLoss, -1 } } };
    for (const auto& [box, input] : boxes)
        connect(box, &QSpinBox::valueChanged, this, [this, input = input] {
            if (m_filling)
                return;
            if (input >= 0) {
                m_edited[std::size_t(input)] = true;
                showFromTable();
            }
            inputsChanged();
        });

    // The end bankroll and the chance of ruin, under the system's rule and,
    // when there are none, why. (Beside the inputs, these lines squeezed the
    // rows of boxes over one another; the charts give them room.)
    auto* results = new QVBoxLayout();
    results->setSpacing(4);
    m_rule = plainLabel(QString(), this, "note");
    m_rule->setWordWrap(true);
    results->addWidget(m_rule);
    m_message = plainLabel(QString(), this, "message");
    m_message->setObjectName(controls::objectName(Control::StrategyMessage));
    m_message->setWordWrap(true);
    m_message->hide();
    results->addWidget(m_message);
    auto* charts = new QHBoxLayout();
    charts->setSpacing(12);
    auto* histogram = new QVBoxLayout();
    histogram->setSpacing(3);
    // The titles wrap where the page is narrow (1280 pixels across) rather
    // than run into one another.
    auto wrapped = [](QLabel* label) {
        label->setWordWrap(true);
        return label;
    };
    histogram->addWidget(wrapped(plainLabel(QStringLiteral("세션이 끝날 때 보유금액의 분포"), this, "title")));
    m_histogram = new DistributionChart(this);
    histogram->addWidget(m_histogram, 1);
    charts->addLayout(histogram, 1);
    auto* ruin = new QVBoxLayout();
    ruin->setSpacing(3);
    ruin->addWidget(wrapped(plainLabel(QStringLiteral("게임 수에 따른 파산 확률"), this, "title")));
    m_ruin = new RuinCurve(this);
    ruin->addWidget(m_ruin, 1);
    charts->addLayout(ruin, 1);
    results->addLayout(charts, 1);
    // What a figure's ± means, under the charts: the figures' column has no
    // room left at 1280 × 720.
    m_boundNote = plainLabel(kBoundMeaning, this, "name");
    m_boundNote->setWordWrap(true);
    m_boundNote->hide();
    results->addWidget(m_boundNote);
    root->addLayout(results, 1);

    // The exact figures and the replay.
    auto* figures = new QVBoxLayout();
    figures->setSpacing(2);
    auto* figuresHead = new QHBoxLayout();
    m_figuresTitle = plainLabel(QStringLiteral("정확한 값"), this, "title");
    m_figuresTitle->setToolTip(QStringLiteral("매 게임을 8덱 전체 확률로 독립적으로 본 정확한 값 (표본이 아님)"));
    figuresHead->addWidget(m_figuresTitle);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(controls::objectName(Control::StrategyProgress));
    m_progress->setFormat(QStringLiteral("계산 중 %p%"));
    m_progress->hide();
    figuresHead->addWidget(m_progress, 1);
    figures->addLayout(figuresHead);
    auto* values = new QGridLayout();
    values->setHorizontalSpacing(12);
    values->setVerticalSpacing(1);
    // In the order of Figure: row i, m_figures[i] and Figure(i) have to mean the same figure,
    // because showExact() fills the labels by turning the index back into a Figure.
    const std::array<const char*, std::size_t(Figure::Count)> names { "기대 순손익", "순손익 표준편차", "파산 확률",
        "목표 도달 확률", "손절 확률", "기대 배팅 총액", "배팅액당 기대 손실", "기대 게임 수" };
    for (std::size_t i = 0; i < names.size(); ++i) {
        values->addWidget(plainLabel(QString::fromUtf8(names[i]), this, "name"), int(i), 0);
        m_figures[i] = plainLabel(QStringLiteral("-"), this);
        m_figures[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        values->addWidget(m_figures[i], int(i), 1, Qt::AlignRight);
    }
    figures->addLayout(values);
    figures->addSpacing(4);
    m_replayTitle = plainLabel(QStringLiteral("지난 게임에 적용했다면"), this, "title");
    figures->addWidget(m_replayTitle);
    m_replay = plainLabel(QString(), this);
    m_replay->setObjectName(controls::objectName(Control::StrategyReplay));
    m_replay->setWordWrap(true);
    figures->addWidget(m_replay);
    // With no text both the heading and the replay label are hidden until a first replay arrives.
    setReplay(QString(), QString());
    figures->addStretch(1);
    root->addLayout(figures, 0);
}

// Rebuilds the list of areas for the chosen system, then brings the table's values and the
// calculation up to date. Follow and Oppose pick their side from the last result, so they offer
// waiting for one in place of the tie.
void StrategyPage::systemChanged()
{
    const auto kind = System::Kind(m_system->currentData().toInt());
    const bool picksSide = kind == System::Kind::Follow || kind == System::Kind::Oppose;
    // Read before the list is cleared, so that the choice can be put back if the new system offers
    // it too.
    const auto was = System::Area(m_area->currentData().toInt());
    // Clearing and filling the list changes its current index several times; without the flag the
    // handler of the area box would run on a half-filled list.
    m_filling = true;
    m_area->clear();
    if (picksSide)
        m_area->addItem(QStringLiteral("첫 결과를 기다림"), int(System::Area::None));
    m_area->addItem(QStringLiteral("플레이어"), int(System::Area::Player));
    m_area->addItem(QStringLiteral("뱅커"), int(System::Area::Banker));
    if (!picksSide)
        m_area->addItem(QStringLiteral("타이"), int(System::Area::Tie));
    const int at = m_area->findData(int(was));
    // A choice that is gone becomes the banker: going from Martingale on the tie to Follow,
    // findData() gives -1 for the tie.
    m_area->setCurrentIndex(at >= 0 ? at : m_area->findData(int(System::Area::Banker)));
    m_filling = false;
    m_rule->setText(systemRule(kind));
    // Only now that the area is settled, since the largest bet differs for the tie.
    // inputsChanged() follows even if no box changed, because the system did.
    fillFromTable();
    inputsChanged();
}

// Takes over the table's current figures. Boxes that were not edited follow them, which may lead
// to a new evaluation; coups added to the history only call for a new replay, as the exact figures
// do not depend on them.
void StrategyPage::setTable(const TableFigures& table)
{
    // Compared before m_table is overwritten, or the two would always be equal.
    const bool newCoups = table.coups != m_table.coups || table.historyPath != m_table.historyPath;
    m_table = table;
    fillFromTable();
    // If the timer is running (fillFromTable() may just have started it by changing the bankroll),
    // evaluateNow() will ask for the replay itself, with the settled inputs. plan() is called
    // without a place for its reason, so the message shown is left alone.
    if (newCoups && isVisible() && !m_settle->isActive())
        if (const auto p = plan())
            startReplay(*p);
}

bool StrategyPage::rechargedBankroll() const
{
    // A bankroll too small for a bet (0 on a first run) is filled with what
    // 재충전 brings, which is what the player would play with.
    return m_table.bankroll < m_table.minBet && m_table.rechargeLevel > 0;
}

// The order is shared with tableValues() and with the indices Unit, Bankroll, Min and Max into
// m_edited: the loops pair them by position.
std::array<QSpinBox*, StrategyPage::InputCount> StrategyPage::inputBoxes() const
{
    return { m_unit, m_bankroll, m_min, m_max };
}

// What the four boxes would hold if they all followed the table. The unit follows the smallest
// bet, and the largest bet is the tie's own when the tie is chosen.
std::array<int, StrategyPage::InputCount> StrategyPage::tableValues() const
{
    const TableFigures& t = m_table;
    const bool tie = System::Area(m_area->currentData().toInt()) == System::Area::Tie;
    const qint64 bankroll = rechargedBankroll() ? t.rechargeLevel : t.bankroll;
    const std::array<qint64, InputCount> follow { t.minBet, bankroll, t.minBet, tie ? t.tieMaxBet : t.maxBet };
    const std::array<QSpinBox*, InputCount> boxes = inputBoxes();
    std::array<int, InputCount> values {};
    // Held to the box's range while still 64 bits wide: a bankroll of 3,000,000,000 becomes
    // 2,147,483,647, and 0 becomes 1. The box could hold nothing else, so an unclamped value would
    // count as different from the table's for good.
    for (std::size_t i = 0; i < follow.size(); ++i)
        values[i] = int(std::clamp<qint64>(follow[i], boxes[i]->minimum(), boxes[i]->maximum()));
    return values;
}

void StrategyPage::showFromTable()
{
    // Lit as soon as a number differs from the table's, not at the next coup.
    const std::array<QSpinBox*, InputCount> boxes = inputBoxes();
    const std::array<int, InputCount> values = tableValues();
    bool differs = false;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        differs = differs || boxes[i]->value() != values[i];
    if (m_fromTable->isEnabled() != differs)
        m_fromTable->setEnabled(differs);
}

// Writes the table's values into the boxes that were not edited and renews the note below them. It
// leaves m_filling false, so it must not be called in the middle of another fill.
void StrategyPage::fillFromTable()
{
    const TableFigures& t = m_table;
    const bool recharged = rechargedBankroll();
    const std::array<QSpinBox*, InputCount> boxes = inputBoxes();
    const std::array<int, InputCount> values = tableValues();
    bool changed = false;
    // setValue() emits valueChanged, whose handler would mark the box as edited; it would then
    // stop following the table after its first fill.
    m_filling = true;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!m_edited[i] && boxes[i]->value() != values[i]) {
            boxes[i]->setValue(values[i]);
            changed = true;
        }
    }
    m_filling = false;
    QString note = QStringLiteral("테이블: 한도 %1 ~ %2 (타이 %3) · 지금 보유금액 %4")
                       .arg(betting::amountText(t.minBet), betting::amountText(t.maxBet),
                           betting::amountText(t.tieMaxBet), betting::amountText(t.bankroll));
    // Only said while the bankroll box follows the table: an edited one does not hold the recharge
    // amount.
    if (recharged && !m_edited[Bankroll])
        note += QStringLiteral(" (최소 배팅보다 적어 재충전 금액으로 채움)");
    m_tableNote->setText(note);
    showFromTable();
    // Once for all the boxes, and after m_filling is cleared, as inputsChanged() does nothing
    // while it is set.
    if (changed)
        inputsChanged();
}

// Reads the boxes into a plan, or returns nothing and puts the first reason found into problem, if
// given. On success problem is emptied, so a caller can pass it straight on to showMessage().
std::optional<strategy::Plan> StrategyPage::plan(QString* problem) const
{
    auto fail = [problem](const QString& why) {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    strategy::Plan p;
    p.kind = System::Kind(m_system->currentData().toInt());
    p.area = System::Area(m_area->currentData().toInt());
    p.unit = m_unit->value();
    p.minBet = m_min->value();
    p.maxBet = m_max->value();
    p.rules.bankroll = m_bankroll->value();
    p.rules.coups = m_coups->value();
    // At 0 the optional stays empty, which figureValue() later tells apart as "no target".
    if (m_target->value() > 0)
        p.rules.target = m_target->value();
    if (m_stopLoss->value() > 0)
        p.rules.stopLoss = m_stopLoss->value();
    // Checked before the unit, whose message names the range from the smallest to the largest bet
    // and would make no sense with the two crossed.
    if (p.minBet > p.maxBet)
        return fail(QStringLiteral("최소 배팅이 최대 배팅보다 큽니다."));
    if (p.unit < p.minBet || p.unit > p.maxBet)
        return fail(QStringLiteral("단위는 테이블 한도 %1 ~ %2 안이어야 합니다.")
                        .arg(betting::amountText(p.minBet), betting::amountText(p.maxBet)));
    // The list 1-2-3 starts with 1 + 3 = 4 units. With a unit of 1,000 a largest bet of 3,900 is
    // refused and 4,000 passes. The unit cannot be 0 here: its box starts at 1.
    if (p.kind == System::Kind::Labouchere && p.maxBet / p.unit < 4)
        return fail(QStringLiteral("라부셰르는 첫 배팅이 4단위라서 최대 배팅이 단위의 4배 이상이어야 합니다."));
    // Anything else the system itself refuses (the page offers no such choice).
    if (!p.system().problem().isEmpty())
        return fail(QStringLiteral("이 시스템은 이 값으로 걸 수 없습니다."));
    if (problem)
        problem->clear();
    return p;
}

// The common end of every change to the inputs. The figures on show stay until evaluateNow()
// decides: if the old values are typed back before then, m_shown still matches and nothing is
// calculated again.
void StrategyPage::inputsChanged()
{
    if (m_filling)
        return;
    // Whatever is on its way is for other inputs now.
    m_evaluator->cancel();
    // The cancel dropped a replay under way as well. With its plan still noted, startReplay()
    // would take it as already asked for and skip it.
    m_replayPlan.reset();
    // Only the reason is wanted here, so that a wrong input is explained at once and not after the
    // timer's delay.
    plan(&m_problem);
    showMessage(m_problem);
    showProgress();
    m_settle->start();
}

// Starts the work for the inputs as they now stand. A hidden page does nothing, since showEvent()
// starts the timer again. Inputs that make no plan clear the figures and the replay, so no result
// stands beside values it was not worked out for.
void StrategyPage::evaluateNow()
{
    m_settle->stop();
    if (!isVisible())
        return;
    const auto p = plan(&m_problem);
    showMessage(m_problem);
    if (!p) {
        m_evaluator->cancel();
        m_replayPlan.reset();
        clearExact();
        setReplay(QString(), QString());
        showProgress();
        return;
    }
    // The same plan gives the same exact result, so it is not worked out twice. A refusal is kept
    // in m_shown too, and its message is put back because the showMessage() above has just removed
    // it.
    if (m_shown && m_shown->plan == *p) {
        if (!m_shown->result)
            showMessage(m_problem = refusal(m_shown->error));
    } else {
        m_evaluator->evaluate(*p);
        m_poll->start();
    }
    startReplay(*p);
    showProgress();
}

void StrategyPage::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // At 1280 and 1366 pixels across the loss, its bound and the house edge
    // are wider on one line than the figures' column has room for; at 1920
    // the column has no height for a second line under the replay.
    const bool narrow = width() < 1500;
    // Resizing sends many of these events; the text is made again only when the width crosses 1500
    // pixels.
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    // The only figure whose text depends on m_narrow, through the line break chosen in
    // figureText().
    if (m_shown && m_shown->result)
        m_figures[std::size_t(Figure::LossPerUnit)]->setText(figureText(Figure::LossPerUnit));
}

void StrategyPage::showMessage(const QString& text)
{
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
}

void StrategyPage::startReplay(const strategy::Plan& p)
{
    // Nothing is asked without a history file, or when the same plan was last asked for at the
    // same number of coups. The note is made when asking, not when the answer comes, so whoever
    // cancels the evaluator has to reset m_replayPlan as well.
    if (m_table.historyPath.isEmpty() || (m_replayPlan && *m_replayPlan == p && m_replayCoups == m_table.coups))
        return;
    m_replayPlan = p;
    m_replayCoups = m_table.coups;
    m_evaluator->replay(p, m_table.historyPath);
}

// Also forgets the plan the figures belonged to, so evaluateNow() cannot take an emptied page for
// one that already shows its result.
void StrategyPage::clearExact()
{
    m_shown.reset();
    m_histogram->clear();
    m_ruin->clear();
    for (QLabel* l : m_figures)
        l->setText(QStringLiteral("-"));
    m_boundNote->hide();
}

void StrategyPage::showExact(const StrategyEvaluator::Exact& exact)
{
    clearExact();
    // Kept before any text is made, since figureText() reads m_shown and gives "-" without it. A
    // refused session is kept as well, so that the engine is not asked the same again.
    m_shown = exact;
    if (!exact.result) {
        showMessage(m_problem = refusal(exact.error));
        showProgress();
        return;
    }
    m_problem.clear();
    showMessage({});
    const strategy::ExactResult& r = *exact.result;
    m_histogram->setDistribution(r.distribution, exact.plan.rules.bankroll);
    m_ruin->setRuin(r.ruinedBy, exact.plan.rules.coups);
    for (std::size_t i = 0; i < m_figures.size(); ++i)
        m_figures[i]->setText(figureText(Figure(i)));
    // Without anything left out the figures carry no ±, and there is nothing to explain.
    m_boundNote->setVisible(r.leftOut > 0);
    // The evaluator lets go of its finished job before it emits, so evaluating() is false by now:
    // this hides the bar and stops the polling.
    showProgress();
}

// The figure with its bound, if it has one, or "-" without a result. It checks m_shown for
// figureValue() and boundText(), which both read the result unchecked.
QString StrategyPage::figureText(Figure figure) const
{
    if (!m_shown || !m_shown->result)
        return QStringLiteral("-");
    QString text = figureValue(figure);
    const QString bound = boundText(figure);
    if (bound.isEmpty())
        return text;
    // The loss's bound goes beside the loss, before the house edge in
    // brackets; where the page is narrow the three are too wide for one
    // line, and the house edge goes under the other two. (Without a bound
    // the loss and the house edge fit on one line.)
    const qsizetype edge = figure == Figure::LossPerUnit ? text.indexOf(QStringLiteral(" (")) : -1;
    // Replaces just the space before the bracket, so this relies on figureValue() writing " ("
    // there: 1.2000% (edge 1.1000%) with a bound of 0.0003%p becomes 1.2000% ± 0.0003%p (edge
    // 1.1000%), with a line break before the bracket on a narrow page.
    return edge < 0 ? text + QStringLiteral(" ± ") + bound
                    : text.replace(edge, 1, QStringLiteral(" ± ") + bound + QLatin1Char(m_narrow ? '\n' : ' '));
}

QString StrategyPage::boundText(Figure figure) const
{
    // The engine leaves out chances too small to matter and counts what it
    // left out into each figure's bound: shown when it is not 0, in the
    // figure's own unit and rounding (won, percentage points, coups), as
    // "under" the last digit shown when it is smaller than that.
    auto rounded = [](double v, int decimals, const QString& unit) {
        const double last = std::pow(10.0, -decimals);
        // With two decimals the last digit is worth 0.01: a bound of 0.004 would round to 0.00 and
        // is given as under 0.01, while 0.006 is written as 0.01.
        return v < last / 2 ? QStringLiteral("%1%2 미만").arg(QString::number(last, 'f', decimals), unit)
                            : QString::number(v, 'f', decimals) + unit;
    };
    auto won = [](double v) { return v < 0.5 ? QStringLiteral("1 미만") : amount(v); };
    const strategy::Figures& b = m_shown->result->bound;
    const strategy::SessionRules& rules = m_shown->plan.rules;
    const QString points = QStringLiteral("%p");
    double bound = 0;
    QString shown;
    switch (figure) {
    case Figure::ExpectedNet:
        bound = b.expectedNet, shown = won(bound);
        break;
    case Figure::SdNet:
        bound = b.sdNet, shown = won(bound);
        break;
    case Figure::Ruin:
        bound = b.pRuin, shown = rounded(bound * 100, 2, points);
        break;
    case Figure::Target:
        // Without a target the bound stays 0, so that no ± is put after the words saying there is
        // none; the stop loss works the same way.
        bound = rules.target ? b.pTarget : 0, shown = rounded(bound * 100, 2, points);
        break;
    case Figure::StopLoss:
        bound = rules.stopLoss ? b.pStopLoss : 0, shown = rounded(bound * 100, 2, points);
        break;
    case Figure::Wagered:
        bound = b.expectedWagered, shown = won(bound);
        break;
    case Figure::LossPerUnit:
        bound = b.lossPerUnitWagered, shown = rounded(bound * 100, 4, points);
        break;
    case Figure::Coups:
        bound = b.expectedCoups, shown = rounded(bound, 1, QStringLiteral("게임"));
        break;
    case Figure::Count:
        break;
    }
    // A bound of exactly 0 has a text too by now ("under 1" for an amount), which must not be
    // shown.
    return bound > 0 ? shown : QString();
}

// The figure alone, without its bound. The engine's chances and ratios are fractions and are
// multiplied by 100 here.
QString StrategyPage::figureValue(Figure figure) const
{
    const strategy::Figures& f = m_shown->result->figures;
    const strategy::SessionRules& rules = m_shown->plan.rules;
    switch (figure) {
    case Figure::ExpectedNet:
        return signedAmount(f.expectedNet);
    case Figure::SdNet:
        return amount(f.sdNet);
    case Figure::Ruin:
        return chance(f.pRuin);
    case Figure::Target:
        return rules.target ? chance(f.pTarget) : QStringLiteral("목표 없음");
    case Figure::StopLoss:
        return rules.stopLoss ? chance(f.pStopLoss) : QStringLiteral("손절 없음");
    case Figure::Wagered:
        return amount(f.expectedWagered);
    case Figure::LossPerUnit:
        return QStringLiteral("%1 (하우스 엣지 %2)")
            .arg(QString::number(f.lossPerUnitWagered * 100, 'f', 4) + QLatin1Char('%'),
                QString::number(f.houseEdge * 100, 'f', 4) + QLatin1Char('%'));
    case Figure::Coups:
        return QStringLiteral("%1게임").arg(QString::number(f.expectedCoups, 'f', 1));
    case Figure::Count:
        break;
    }
    return {};
}

// Shows a replay, or why there is none: a file that could not be read and a history without coups
// each get their own text under the plain heading.
void StrategyPage::showReplay(const StrategyEvaluator::Replay& replay)
{
    if (!replay.error.isEmpty()) {
        setReplay(QStringLiteral("지난 게임에 적용했다면"),
            QStringLiteral("게임 기록(history.csv)을 읽을 수 없어 다시 해 볼 수 없습니다."));
        return;
    }
    if (!replay.result || replay.result->coups.empty()) {
        setReplay(QStringLiteral("지난 게임에 적용했다면"), QStringLiteral("아직 기록된 게임이 없습니다."));
        return;
    }
    const strategy::HistoryReplay::Result& r = *replay.result;
    // The heading names the coups really used: with 60 on record and 100 asked for, 60. It is the
    // same minimum by which the evaluator trims the records.
    const int shownCoups = std::min(replay.coupsInFile, replay.plan.rules.coups);
    const QString title = QStringLiteral("지난 %1게임에 적용했다면").arg(shownCoups);
    // Each arg() call fills the lowest placeholders left: two texts take %1 and %2, the three
    // counts %3 to %5, and the last call %6 to %8. A reordered sentence has to keep its numbers
    // matched to these calls.
    QString text = QStringLiteral("시스템: 배팅 %1 · 순손익 %2\n  승 %3 · 패 %4 · 무 %5 · %6\n실제 플레이: 배팅 %7 · "
                                  "순손익 %8")
                       .arg(betting::amountText(r.systemWagered), signedAmount(double(r.systemNet)))
                       .arg(r.won)
                       .arg(r.lost)
                       .arg(r.pushed)
                       .arg(endText(r.end), betting::amountText(r.playerWagered), signedAmount(double(r.playerNet)));
    if (replay.damaged > 0)
        text += QStringLiteral("\n손상된 기록 %1줄은 건너뛰었습니다.").arg(replay.damaged);
    setReplay(title, text);
}

void StrategyPage::setTextScale(double scale)
{
    setStyleSheet(pageStyle(scale));
    // The charts are given their label size as a number of pixels, so they are scaled here by the
    // same factor as the style sheet.
    const int px = qRound(ChartAxis::kLabelPixels * scale);
    m_histogram->setLabelPixels(px);
    m_ruin->setLabelPixels(px);
}

void StrategyPage::setReplay(const QString& title, const QString& text)
{
    // A heading with nothing under it reads as a result lost: both go
    // together.
    m_replayTitle->setText(title);
    m_replay->setText(text);
    m_replayTitle->setVisible(!text.isEmpty());
    m_replay->setVisible(!text.isEmpty());
}

QString StrategyPage::replayText() const { return m_replayTitle->text() + QLatin1Char('\n') + m_replay->text(); }

QString StrategyPage::message() const { return m_problem; }

// Brings the bar in line with the evaluator. It runs on each tick of the poll timer and after
// every start, cancel or result, and stops the timer itself once no evaluation is in hand.
void StrategyPage::showProgress()
{
    const bool busy = m_evaluator->evaluating();
    if (!busy)
        m_poll->stop();
    m_progress->setVisible(busy);
    if (busy) {
        // While an earlier, cancelled evaluation is still ending, the new one has done nothing, so
        // the bar says that it waits and not 0%.
        m_progress->setFormat(
            m_evaluator->queued() ? QStringLiteral("앞선 계산을 마무리하는 중…") : QStringLiteral("계산 중 %p%"));
        m_progress->setMaximum(std::max(1, m_coups->value()));
        // The box still holds the number of coups being evaluated, as any change to it cancels the
        // evaluation. The 64-bit count is capped by it before the cast, so it always fits an int.
        m_progress->setValue(int(std::min<std::int64_t>(m_evaluator->coupsDone(), m_coups->value())));
    }
}

void StrategyPage::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A spontaneous event comes from the window system, as when a minimised window is restored;
    // hideEvent() stopped nothing then, so there is nothing to start again.
    if (!e->spontaneous())
        m_settle->start();
}

void StrategyPage::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (e->spontaneous())
        return;
    // Nothing works for a page no one sees.
    m_settle->stop();
    m_evaluator->cancel();
    // The replay went with the cancel and has to be asked for again when the page returns. m_shown
    // is kept, so an unchanged plan gets its exact figures back without a new calculation.
    m_replayPlan.reset();
    showProgress();
}

// Puts a given plan into the boxes, as if each had been typed, and starts its calculation. Each
// box holds its number to its own range: a plan of 200,000 coups would be entered as 100,000.
void StrategyPage::setPlan(const strategy::Plan& p)
{
    m_filling = true;
    m_system->setCurrentIndex(m_system->findData(int(p.kind)));
    m_filling = false;
    // Called directly, with its signal held back above, because the list of areas has to suit the
    // new system before the plan's area is looked up in it. The table's values it may fill in are
    // overwritten below.
    systemChanged();
    m_filling = true;
    m_area->setCurrentIndex(m_area->findData(int(p.area)));
    m_unit->setValue(int(p.unit));
    m_bankroll->setValue(int(p.rules.bankroll));
    m_min->setValue(int(p.minBet));
    m_max->setValue(int(p.maxBet));
    m_coups->setValue(p.rules.coups);
    m_target->setValue(int(p.rules.target.value_or(0)));
    m_stopLoss->setValue(int(p.rules.stopLoss.value_or(0)));
    // Marked as edited, or the next setTable() would replace the plan's unit, bankroll and limits
    // with the table's.
    m_edited.fill(true);
    m_filling = false;
    showFromTable();
    m_rule->setText(systemRule(p.kind));
    // One call for the whole plan, after m_filling is cleared; the boxes' own signals were
    // ignored.
    inputsChanged();
}
