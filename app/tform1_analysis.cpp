// Shoe analysis on the table: the session history file, the odds of the
// cards left for the next coup, the shoe's statistics and the session chart,
// and each bet area's house edge in its tooltip.
#include "analysis/composition.h"
#include "analysis/historyfile.h"
#include "analysispanel.h"
#include "tform1.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

using analysis::HistoryFile;
using analysis::HistoryRecord;
using analysis::Odds;

void TForm1::report(const analysis::SessionHistory::Report& r)
{
    for (const QString& line : r.lines)
        reportProblem(line);
    for (const QString& name : r.moved)
        tellPlayer(movedAsideText(name));
}

void TForm1::loadHistory() { report(m_history.load()); }

void TForm1::noteRestoredShoe()
{
    // A table restored with an empty game record has no coup of its shoe
    // yet: its first coup opens a new shoe in the history. Otherwise the
    // table goes on with the history's last shoe.
    m_history.setNewShoe(gameListBox->count() == 0);
}

HistoryRecord TForm1::historyRecord(const betting::Settlement& s)
{
    loadHistory();
    HistoryRecord r;
    r.time = m_clock();
    m_history.number(r);
    r.result = s.gameLetter.isEmpty() ? 'P' : s.gameLetter.at(0).toLatin1();
    r.playerTotal = Ptotal;
    r.bankerTotal = Btotal;
    r.cards = { card1, card2, card3, card4, card5, card6 };
    r.stakes = stakes();
    r.net = s.profit;
    r.bankroll = s.cashAfter;
    return r;
}

void TForm1::recoverHistory()
{
    m_history = analysis::SessionHistory(m_dir);
    report(m_history.recover());
}

std::optional<Odds> TForm1::oddsOfCardsLeft() const
{
    std::vector<int> codes;
    codes.reserve(std::size_t(ListBox3.size()));
    for (const QString& c : ListBox3)
        codes.push_back(c.toInt());
    const auto cards = analysis::Composition::fromCodes(codes);
    return cards ? analysis::exactOdds(*cards) : std::nullopt;
}

void TForm1::refreshAnalysis()
{
    loadHistory();
    const std::optional<Odds> odds = oddsOfCardsLeft();

    // Each bet area says what its bet costs now (the areas and the odds' bets
    // come in the same order).
    const auto areas = betAreas();
    static_assert(std::tuple_size_v<decltype(areas)> == Odds::BetCount);
    for (int bet = 0; bet < Odds::BetCount; ++bet) {
        Panel* area = areas[std::size_t(bet)];
        QString tip;
        if (odds) {
            const double edge = odds->houseEdge[std::size_t(bet)];
            tip = QStringLiteral("하우스 엣지 %1 (남은 카드 %2장 기준)")
                      .arg(AnalysisPanel::percent(edge))
                      .arg(ListBox3.size());
            if (edge < 0)
                tip += QStringLiteral(" — 플레이어 유리");
        }
        area->setToolTip(tip);
        for (QToolButton* inner : area->findChildren<QToolButton*>())
            inner->setToolTip(tip);
    }

    if (!m_analysis || m_analysis->isHidden())
        return;
    m_analysis->setOdds(odds, int(ListBox3.size()));
    const analysis::SessionSummary& session = m_history.summary();
    analysis::ShoeStats shoe;
    int shoeNumber = session.shoes.empty() ? 1 : session.shoes.back().number;
    if (m_history.newShoe())
        ++shoeNumber;
    else if (!session.shoes.empty())
        shoe = session.shoes.back().stats;
    m_analysis->setShoe(shoeNumber, shoe, int(ListBox3.size()));
    m_analysis->setSession(session);
}

void TForm1::placeAnalysis()
{
    m_analysis->setGeometry(Panel3->rect());
    m_analysis->raise();
}

void TForm1::analysisButtonClick(QObject*)
{
    m_analysis->setVisible(m_analysis->isHidden());
    analysisButton->setChecked(!m_analysis->isHidden());
    placeAnalysis();
    if (!m_analysis->isHidden())
        refreshAnalysis();
}
