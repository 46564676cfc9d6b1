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

QString TForm1::historyPath() const { return filePath(QString::fromLatin1(HistoryFile::kFileName)); }

void TForm1::loadHistory()
{
    // Read once a run, when first needed; from then on kept in step.
    if (m_historyLoaded)
        return;
    const HistoryFile::Contents c = HistoryFile(historyPath()).read();
    m_history = c.records;
    // Coups of the last save that the file could not take yet follow it.
    m_history.insert(m_history.end(), m_pendingHistory.begin(), m_pendingHistory.end());
    if (!c.error.isEmpty())
        std::fprintf(stderr, "baccarat: %s: %s\n", HistoryFile::kFileName, qPrintable(c.error));
    if (c.damaged > 0)
        std::fprintf(stderr, "baccarat: %s: %d damaged lines skipped\n", HistoryFile::kFileName, c.damaged);
    if (c.truncated)
        std::fprintf(
            stderr, "baccarat: %s: only the newest coups are read (the file is very large)\n", HistoryFile::kFileName);
    m_historyLoaded = true;
}

void TForm1::noteRestoredShoe()
{
    // A table restored with an empty game record has no coup of its shoe
    // yet: its first coup opens a new shoe in the history. Otherwise the
    // table goes on with the history's last shoe.
    m_newShoe = gameListBox->count() == 0;
}

HistoryRecord TForm1::historyRecord(const betting::Settlement& s)
{
    loadHistory();
    HistoryRecord r;
    r.time = QDateTime::currentDateTime();
    const HistoryRecord* last = m_history.empty() ? nullptr : &m_history.back();
    // Each new shoe is numbered one above the last shoe in the history.
    if (m_newShoe || !last) {
        r.shoe = last ? last->shoe + 1 : 1;
        r.coup = 1;
    } else {
        r.shoe = last->shoe;
        r.coup = qMin(last->coup + 1, 104);
    }
    m_newShoe = false;
    r.result = s.gameLetter.isEmpty() ? 'P' : s.gameLetter.at(0).toLatin1();
    r.playerTotal = Ptotal;
    r.bankerTotal = Btotal;
    r.cards = { card1, card2, card3, card4, card5, card6 };
    r.stakes = stakes();
    r.net = s.profit;
    r.bankroll = s.cashAfter;
    return r;
}

void TForm1::noteHistory(const HistoryRecord& r)
{
    // Written once the save that holds the coup is on disk (commitSave).
    m_history.push_back(r);
    m_pendingHistory.push_back(r);
}

void TForm1::writeHistory()
{
    // After the save that holds the coup, which also holds its line: a kill
    // between the two leaves the line for the next start (recoverHistory).
    const HistoryFile file(historyPath());
    std::size_t added = 0;
    while (added < m_pendingHistory.size() && file.append(m_pendingHistory[added]))
        ++added;
    m_pendingHistory.erase(m_pendingHistory.begin(), m_pendingHistory.begin() + std::ptrdiff_t(added));
    if (m_pendingHistory.empty()) {
        QFile::remove(filePath(QString::fromLatin1(HistoryFile::kHeldName)));
    } else {
        // Tried again after the next save, which holds them too.
        std::fprintf(stderr, "baccarat: could not add %d coups to %s; they are kept for the next save\n",
            int(m_pendingHistory.size()), HistoryFile::kFileName);
        if (m_pendingHistory.size() > kMaxHeldCoups) {
            const std::size_t drop = m_pendingHistory.size() - kMaxHeldCoups;
            std::fprintf(stderr, "baccarat: %s: the %d oldest coups kept for it are left out\n", HistoryFile::kFileName,
                int(drop));
            m_pendingHistory.erase(m_pendingHistory.begin(), m_pendingHistory.begin() + std::ptrdiff_t(drop));
        }
    }
    refreshAnalysis();
}

void TForm1::recoverHistory()
{
    m_historyLoaded = false;
    m_pendingHistory.clear();
    const QString held = filePath(QString::fromLatin1(HistoryFile::kHeldName));
    if (!QFileInfo::exists(held))
        return;
    // The last save held these coups; the game stopped before all of them
    // were in the history.
    const HistoryFile::Contents c = HistoryFile(held).read();
    if (!c.error.isEmpty()) {
        std::fprintf(stderr, "baccarat: %s: %s; the coups it holds are not in %s\n", HistoryFile::kHeldName,
            qPrintable(c.error), HistoryFile::kFileName);
        return;
    }
    const int added = HistoryFile(historyPath()).appendMissing(c.records);
    if (added < 0) {
        // Kept for the next save, which holds them again and retries.
        std::fprintf(stderr,
            "baccarat: %s: could not add the %d coups of the last save; they are kept for the next save\n",
            HistoryFile::kFileName, int(c.records.size()));
        m_pendingHistory = c.records;
        return;
    }
    if (added > 0)
        std::fprintf(stderr, "baccarat: %s: added %d coups that the last save held\n", HistoryFile::kFileName, added);
    QFile::remove(held);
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
    const analysis::SessionSummary session = analysis::SessionSummary::of(m_history);
    analysis::ShoeStats shoe;
    int shoeNumber = session.shoes.empty() ? 1 : session.shoes.back().number;
    if (m_newShoe)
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
