// Shoe analysis on the table: the odds of the cards left for the next coup,
// the shoe's statistics and the session chart, the table's figures for the
// strategy page, and each bet area's house edge in its tooltip.
#include "analysis/composition.h"
#include "analysispanel.h"
#include "tform1.h"

using analysis::Odds;

void TForm1::refreshAnalysis()
{
    const std::vector<int>& shoe = m_table.state().shoe.cards;
    const auto cards = analysis::Composition::fromCodes(shoe);
    const std::optional<Odds> odds = cards ? analysis::exactOdds(*cards) : std::nullopt;
    const int left = int(shoe.size());

    // Each bet area says what its bet costs now (the areas and the odds' bets
    // come in the same order).
    const auto areas = betAreas();
    static_assert(std::tuple_size_v<decltype(areas)> == Odds::BetCount);
    for (int bet = 0; bet < Odds::BetCount; ++bet) {
        Panel* area = areas[std::size_t(bet)];
        QString tip;
        if (odds) {
            const double edge = odds->houseEdge[std::size_t(bet)];
            tip = QStringLiteral("하우스 엣지 %1 (남은 카드 %2장 기준)").arg(AnalysisPanel::percent(edge)).arg(left);
            if (edge < 0)
                tip += QStringLiteral(" — 플레이어 유리");
        }
        area->setToolTip(tip);
        for (QToolButton* inner : area->findChildren<QToolButton*>())
            inner->setToolTip(tip);
    }

    if (!m_analysis || m_analysis->isHidden())
        return;
    m_analysis->setOdds(odds, left);
    const analysis::SessionHistory& history = m_table.history();
    const analysis::SessionSummary& session = history.summary();
    analysis::ShoeStats stats;
    int shoeNumber = session.shoes.empty() ? 1 : session.shoes.back().number;
    if (history.newShoe())
        ++shoeNumber;
    else if (!session.shoes.empty())
        stats = session.shoes.back().stats;
    m_analysis->setShoe(shoeNumber, stats, left);
    m_analysis->setSession(session);

    // The strategy page starts from the table's limits and what the player
    // holds, stakes on the table included, and replays the table's history.
    const table::State& s = m_table.state();
    m_analysis->setTable({ .minBet = s.money.limits().minimum,
        .maxBet = s.money.limits().main,
        .tieMaxBet = s.money.limits().side,
        .bankroll = qint64(s.money.bankroll()) + s.money.stakes().total(),
        .rechargeLevel = s.money.limits().rechargeLevel,
        .historyPath = m_table.filePath(QStringLiteral("history.csv")),
        .coups = session.bankroll.size() });
}

AnalysisPanel* TForm1::analysisPanel()
{
    if (!m_analysis) {
        m_analysis = new AnalysisPanel(Panel3);
        m_analysis->hide();
    }
    return m_analysis;
}

void TForm1::placeAnalysis()
{
    if (!m_analysis)
        return;
    m_analysis->setGeometry(Panel3->rect());
    m_analysis->raise();
}

void TForm1::analysisButtonClick(QObject*)
{
    analysisPanel();
    m_analysis->setVisible(m_analysis->isHidden());
    analysisButton->setChecked(!m_analysis->isHidden());
    placeAnalysis();
    if (!m_analysis->isHidden())
        refreshAnalysis();
}
