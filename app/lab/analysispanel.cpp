/*
 * Builds a framed panel of two stacked pages and fills it with figures handed in through its
 * setters. The first page puts the odds table, the shoe's counts and the session chart side by
 * side; the second is the strategy page, which gets its figures through setTable. The setters
 * write straight into labels and child widgets, and the text accessors read back from those, so no
 * second copy of the figures is kept here. A resize picks a text scale from the panel's width and
 * passes it on to the style sheet and the children.
 */
#include "analysispanel.h"

#include "charts/bankrollchart.h"
#include "betting/amount.h"
#include "charts/chartaxis.h"
#include "oddstable.h"
#include "window/controls.h"
#include "widgets/panel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using analysis::Odds;

namespace {
// One sheet for the whole panel, its text `scale` times its size at 1280
// pixels across.
QString panelStyle(double scale)
{
    // At scale 1.3 a 14 pixel text becomes 18.2, rounded to 18.
    const auto px = [scale](int at1280) { return qRound(at1280 * scale); };
    return QStringLiteral(R"(
#analysisPanel { background: #0b0b0b; border: 2px solid #b89b5e; }
QLabel { color: #eeeeee; font-size: %1px; }
QLabel[role="title"] { color: #e6c878; font-size: %2px; font-weight: bold; }
QLabel[role="note"] { color: #c4c4c4; font-size: %3px; }
QToolButton[role="page"] { background: #1a1a1a; color: #bdbdbd; border: 1px solid #4a3f28; font-size: %1px;
  font-weight: bold; padding: 4px; }
QToolButton[role="page"]:checked { background: #3a3020; color: #ffe08a; border: 1px solid #b89b5e; }
)")
        .arg(px(14))
        .arg(px(15))
        .arg(px(13));
}
} // namespace

AnalysisPanel::AnalysisPanel(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(controls::objectName(Control::AnalysisPanel));
    // Scale 1 matches the initial m_textScale, so resizeEvent can skip its work until the panel is
    // wide enough for a larger step.
    setStyleSheet(panelStyle(1));

    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(8, 6, 10, 6);
    h->setSpacing(12);

    // The two pages, chosen on the left where the panel has width to spare.
    auto* switcher = new QVBoxLayout();
    switcher->setSpacing(6);
    // A button group is exclusive by default: checking one page button unchecks the other, which
    // showPage relies on.
    auto* group = new QButtonGroup(this);
    auto pageButton = [&](const QString& text, Control name) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setObjectName(controls::objectName(name));
        b->setProperty("role", QStringLiteral("page"));
        b->setCheckable(true);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        b->setFixedWidth(86);
        // Without focus on click, the keyboard focus stays where it was when the page is switched.
        b->setFocusPolicy(Qt::NoFocus);
        group->addButton(b);
        switcher->addWidget(b, 1);
        return b;
    };
    m_oddsButton = pageButton(QStringLiteral("승률\n세션"), Control::OddsPageButton);
    m_strategyButton = pageButton(QStringLiteral("전략\n실험실"), Control::StrategyPageButton);
    m_oddsButton->setChecked(true);
    h->addLayout(switcher);

    m_pages = new QStackedWidget(this);
    h->addWidget(m_pages, 1);
    // clicked comes from the user's clicks and not from setChecked, so the setChecked in showPage
    // does not call back into it.
    connect(m_oddsButton, &QToolButton::clicked, this, [this] { showPage(Page::Odds); });
    connect(m_strategyButton, &QToolButton::clicked, this, [this] { showPage(Page::Strategy); });

    // The odds, the shoe and the session side by side.
    auto* oddsPage = new QWidget(m_pages);
    auto* row = new QHBoxLayout(oddsPage);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);

    auto* odds = new QVBoxLayout();
    odds->setSpacing(2);
    m_oddsTitle = plainLabel(QStringLiteral("다음 게임 승률 (남은 카드 기준)"), oddsPage, "title");
    odds->addWidget(m_oddsTitle);
    m_odds = new OddsTable(oddsPage);
    odds->addWidget(m_odds, 1);
    // The odds give way to the chart on a narrow screen, down to bars of
    // half their width; the shoe's lines are never wrapped.
    row->addLayout(odds, 3);

    auto* shoe = new QVBoxLayout();
    shoe->setSpacing(3);
    shoe->addWidget(plainLabel(QStringLiteral("현재 슈"), oddsPage, "title"));
    m_shoe = plainLabel(QString(), oddsPage);
    shoe->addWidget(m_shoe);
    shoe->addSpacing(6);
    m_session = plainLabel(QString(), oddsPage, "note");
    shoe->addWidget(m_session);
    shoe->addStretch(1);
    // Stretch 0 keeps the shoe column at the width its text asks for; the odds and the chart share
    // the rest 3 to 5.
    row->addLayout(shoe, 0);

    auto* session = new QVBoxLayout();
    session->setSpacing(3);
    auto* sessionHead = new QHBoxLayout();
    sessionHead->setSpacing(12);
    sessionHead->addWidget(plainLabel(QStringLiteral("세션 보유금액"), oddsPage, "title"));
    m_net = plainLabel(QString(), oddsPage, "title");
    m_net->setObjectName(controls::objectName(Control::SessionNet));
    sessionHead->addWidget(m_net);
    sessionHead->addStretch(1);
    // The marks of the chart, in their colours.
    m_legend = new QLabel(oddsPage);
    // The legend is built from span tags that carry the colours of the marks, so the label must
    // read its text as HTML.
    m_legend->setTextFormat(Qt::RichText);
    m_legend->setProperty("role", QStringLiteral("note"));
    sessionHead->addWidget(m_legend);
    session->addLayout(sessionHead);
    m_chart = new BankrollChart(oddsPage);
    session->addWidget(m_chart, 1);
    row->addLayout(session, 5);
    // The order of the two addWidget calls fixes the indices: the odds are 0 and the strategy is
    // 1, as showPage and page() expect.
    m_pages->addWidget(oddsPage);

    m_strategy = new StrategyPage(m_pages);
    m_pages->addWidget(m_strategy);
}

// For example, 1500 pixels give 1.17, which is 23.4 steps, rounded to 23 and so 1.15. Widths up to
// 1280 stay at 1.0, and very wide panels stop at 1.3.
double AnalysisPanel::textScale(int width)
{
    // Steps of 5 %, from the size at 1280 pixels across up to 30 % more:
    // the panel keeps the big road's height on every screen.
    return std::clamp(std::round(width / 1280.0 * 20) / 20, 1.0, 1.3);
}

void AnalysisPanel::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    const double scale = textScale(width());
    // Comparing doubles exactly works here because textScale yields the same value for every width
    // within a step. Most resizes therefore end here, without the cost of a new style sheet.
    if (scale == m_textScale)
        return;
    m_textScale = scale;
    setStyleSheet(panelStyle(scale));
    // The table and the chart take their text size through their own setters, so a new style sheet
    // alone would not bring them along.
    m_odds->setTextScale(scale);
    m_chart->setLabelPixels(qRound(ChartAxis::kLabelPixels * scale));
    m_strategy->setTextScale(scale);
}

// Serves both the buttons and callers in code, so it also checks the matching button; otherwise a
// switch made from code would leave the old one lit.
void AnalysisPanel::showPage(Page page)
{
    m_pages->setCurrentIndex(page == Page::Odds ? 0 : 1);
    (page == Page::Odds ? m_oddsButton : m_strategyButton)->setChecked(true);
}

AnalysisPanel::Page AnalysisPanel::page() const { return m_pages->currentIndex() == 0 ? Page::Odds : Page::Strategy; }

void AnalysisPanel::setOdds(const std::optional<Odds>& odds, int cardsLeft)
{
    m_oddsTitle->setText(odds ? QStringLiteral("다음 게임 승률 (남은 카드 %1장 기준)").arg(cardsLeft)
                              : QStringLiteral("다음 게임 승률 (남은 카드 %1장: 게임을 할 수 없음)").arg(cardsLeft));
    m_odds->setOdds(odds);
}

void AnalysisPanel::setShoe(int shoeNumber, const analysis::ShoeStats& s, int cardsLeft)
{
    // arg fills the lowest number still open, so the values follow the order of the numbers and
    // not that of the text: the naturals come last as %10 although they are shown before the pairs
    // %8 and %9.
    m_shoe->setText(QStringLiteral("슈 %1\n남은 카드 %2장 · 진행 %3게임\n"
                                   "플레이어 %4 · 뱅커 %5 (수퍼6 %6)\n타이 %7 · 내추럴 %10\n"
                                   "플레이어페어 %8 · 뱅커페어 %9")
                        .arg(shoeNumber)
                        .arg(cardsLeft)
                        .arg(s.coups)
                        .arg(s.player)
                        .arg(s.banker)
                        .arg(s.super6)
                        .arg(s.tie)
                        .arg(s.playerPairs)
                        .arg(s.bankerPairs)
                        .arg(s.naturals));
}

void AnalysisPanel::setSession(const analysis::SessionSummary& session)
{
    // The chart comes first because the legend below asks it which marks it now has; in the other
    // order the legend would describe the previous session.
    m_chart->setSession(session);
    QStringList nets;
    // The last three shoes, oldest first: with five shoes the loop runs over indices 2 to 4.
    // Taking the smaller of the two counts keeps the unsigned subtraction from going below zero,
    // and with no shoes the loop does not run.
    const std::size_t shown = std::min<std::size_t>(session.shoes.size(), 3);
    for (std::size_t i = session.shoes.size() - shown; i < session.shoes.size(); ++i)
        nets << QStringLiteral("슈 %1 %2")
                    .arg(session.shoes[i].number)
                    .arg(betting::signedAmountText(session.shoes[i].net));
    m_session->setText(session.bankroll.empty() ? QString()
                                                : QStringLiteral("세션 기록 %1게임\n최근 슈별 순손익\n%2")
                                                      .arg(session.bankroll.size())
                                                      .arg(nets.join(QLatin1Char('\n'))));
    m_net->setText(
        session.hasStake() ? QStringLiteral("순손익 %1").arg(betting::signedAmountText(session.net)) : QString());
    // This label's own style sheet sets just the colour, over the panel's title colour, while size
    // and weight still come from the panel's sheet. A net of exactly 0 takes the gain colour.
    m_net->setStyleSheet(
        QStringLiteral("color: %1;").arg((session.net >= 0 ? ChartAxis::kGain : ChartAxis::kLoss).name()));

    // The starting amount is listed first; the other entries are added only when the chart holds
    // such a mark, so the legend explains nothing that is not drawn.
    QString legend = QStringLiteral("<span style='color:%1'>┄ 시작 금액</span>").arg(ChartAxis::kGold.name());
    if (!m_chart->shoeMarks().empty())
        legend += QStringLiteral("&nbsp;&nbsp;<span style='color:#a08c5a'>┆ 새 슈</span>");
    const auto& jumps = m_chart->jumpMarks();
    // The sign of a jump tells its kind: above zero is a recharge, below zero a drop outside the
    // games.
    if (std::any_of(jumps.begin(), jumps.end(), [](const auto& j) { return j.amount > 0; }))
        legend += QStringLiteral("&nbsp;&nbsp;<span style='color:%1'>▲ 재충전</span>").arg(ChartAxis::kRecharge.name());
    if (std::any_of(jumps.begin(), jumps.end(), [](const auto& j) { return j.amount < 0; }))
        legend += QStringLiteral("&nbsp;&nbsp;<span style='color:%1'>▼ 게임 밖에서 줄어듦</span>")
                      .arg(ChartAxis::kMuted.name());
    // Without a stake the legend is emptied, as the net text is above.
    m_legend->setText(session.hasStake() ? legend : QString());
}

void AnalysisPanel::setTable(const StrategyPage::TableFigures& table) { m_strategy->setTable(table); }

QString AnalysisPanel::probabilityText(int bet) const { return m_odds->probabilityText(bet); }
QString AnalysisPanel::edgeText(int bet) const { return m_odds->edgeText(bet); }
bool AnalysisPanel::favoursPlayer(int bet) const { return m_odds->favoursPlayer(bet); }
QString AnalysisPanel::shoeText() const { return m_shoe->text(); }
QString AnalysisPanel::sessionText() const { return m_session->text(); }
QString AnalysisPanel::netText() const { return m_net->text(); }
