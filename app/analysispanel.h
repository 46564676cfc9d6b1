#pragma once
// The analysis panel: the exact odds of the next coup from the cards left,
// what the shoe in play has produced, and the session's bankroll over every
// coup in the history. It only shows what the window hands it.
#include "analysis/odds.h"
#include "analysis/sessionsummary.h"
#include "analysis/shoestats.h"

#include <QFrame>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

class QLabel;

// The bankroll after every coup as a line, shoes marked off with their net.
class BankrollChart : public QWidget {
    Q_OBJECT
public:
    explicit BankrollChart(QWidget* parent = nullptr);
    void setSession(const analysis::SessionSummary& session);
    const std::vector<int>& points() const { return m_bankroll; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::vector<int> m_bankroll;
    // Where each shoe ends in m_bankroll, and its net.
    std::vector<std::pair<std::size_t, qint64>> m_shoes;
};

class AnalysisPanel : public QFrame {
    Q_OBJECT
public:
    explicit AnalysisPanel(QWidget* parent = nullptr);

    // Odds of the next coup; nothing when fewer cards are left than a coup needs.
    void setOdds(const std::optional<analysis::Odds>& odds, int cardsLeft);
    void setShoe(int shoeNumber, const analysis::ShoeStats& stats, int cardsLeft);
    void setSession(const analysis::SessionSummary& session);

    // What the panel shows, for tests: a bet's probability and edge texts.
    QString probabilityText(int bet) const;
    QString edgeText(int bet) const;
    bool favoursPlayer(int bet) const;
    QString shoeText() const;
    QString sessionText() const;
    const BankrollChart* chart() const { return m_chart; }

    // Korean names of the seven bets, in the order of analysis::Odds::Bet.
    static QString betName(int bet);
    // "1.24%": a share as a percentage with two decimals.
    static QString percent(double share);

private:
    std::array<QLabel*, analysis::Odds::BetCount> m_probability {}, m_edge {};
    std::array<bool, analysis::Odds::BetCount> m_favours {};
    QLabel* m_oddsTitle = nullptr;
    QLabel* m_shoe = nullptr;
    QLabel* m_session = nullptr;
    BankrollChart* m_chart = nullptr;
};
