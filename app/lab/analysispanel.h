#pragma once
// The analysis panel, in two pages: the exact odds of the next coup from the
// cards left, what the shoe in play has produced and the session's bankroll
// over every coup in the history; and the strategy lab, what a betting system
// does to a bankroll at this table. It only shows what the window hands it.
#include "analysis/odds.h"
#include "analysis/sessionsummary.h"
#include "analysis/shoestats.h"
#include "strategypage.h"

#include <QFrame>
#include <optional>

class BankrollChart;
class OddsTable;
class QLabel;
class QStackedWidget;
class QToolButton;

class AnalysisPanel : public QFrame {
    Q_OBJECT
public:
    explicit AnalysisPanel(QWidget* parent = nullptr);

    enum class Page { Odds, Strategy };
    void showPage(Page page);
    Page page() const;

    // Odds of the next coup; nothing when fewer cards are left than a coup needs.
    void setOdds(const std::optional<analysis::Odds>& odds, int cardsLeft);
    void setShoe(int shoeNumber, const analysis::ShoeStats& stats, int cardsLeft);
    void setSession(const analysis::SessionSummary& session);
    // The table's limits, bankroll and history, for the strategy page.
    void setTable(const StrategyPage::TableFigures& table);

    // What the panel shows, for tests: a bet's probability and edge texts.
    QString probabilityText(int bet) const;
    QString edgeText(int bet) const;
    bool favoursPlayer(int bet) const;
    QString shoeText() const;
    QString sessionText() const;
    QString netText() const;
    const BankrollChart* chart() const { return m_chart; }
    OddsTable* oddsTable() const { return m_odds; }
    // How much larger than at 1280 pixels across the panel's text is at
    // this width.
    static double textScale(int width);

    StrategyPage* strategyPage() const { return m_strategy; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QStackedWidget* m_pages = nullptr;
    QToolButton* m_oddsButton = nullptr;
    QToolButton* m_strategyButton = nullptr;
    OddsTable* m_odds = nullptr;
    QLabel* m_oddsTitle = nullptr;
    QLabel* m_shoe = nullptr;
    QLabel* m_session = nullptr;
    QLabel* m_net = nullptr;
    QLabel* m_legend = nullptr;
    BankrollChart* m_chart = nullptr;
    StrategyPage* m_strategy = nullptr;
    double m_textScale = 1;
};
