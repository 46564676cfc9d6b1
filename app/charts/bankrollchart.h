#pragma once
// The session's bankroll as a line from the first coup with a stake: a value
// axis of round amounts, the coups along the bottom, each new shoe marked
// with its net, and money that came between coups (a recharge) marked
// rather than passed off as a coup's result.
#include "analysis/sessionsummary.h"
#include "chart.h"

#include <QWidget>
#include <vector>

class BankrollChart : public Chart {
    Q_OBJECT
public:
    explicit BankrollChart(QWidget* parent = nullptr);
    void setSession(const analysis::SessionSummary& session);

    // The line's points: the bankroll before the first staked coup, then
    // after it and every later coup.
    std::vector<qint64> points() const;
    struct Mark {
        double at = 0; // between points: the mark sits at point `at` (x.5 between two)
        qint64 amount = 0; // a recharge's amount; a shoe's net
        int shoe = 0; // the shoe's number (shoe marks)
    };
    // Where each shoe after the one the chart starts in begins.
    const std::vector<Mark>& shoeMarks() const { return m_shoeMarks; }
    // Money added (amount > 0) or taken (< 0) between coups after the start.
    const std::vector<Mark>& jumpMarks() const { return m_jumpMarks; }

    // What a paint draws: the plot area, the value axis's range and every
    // label, in the chart's coordinates.
    struct Drawn {
        QRectF plot;
        double low = 0, high = 0;
        std::vector<ChartAxis::Label> valueLabels, countLabels, shoeLabels;
        QString empty; // the text shown instead of a line
    };
    Drawn drawn() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Drawn draw(QPainter& p) const;
    double xOf(const QRectF& plot, double point) const;

    qint64 m_start = 0;
    // The bankroll after each coup from the first stake on.
    std::vector<int> m_bankroll;
    std::vector<Mark> m_shoeMarks, m_jumpMarks;
    // The shoe the chart starts in, and its net.
    Mark m_firstShoe;
    bool m_anyCoup = false;
};
