#pragma once
// The distribution of a session's end bankroll as a histogram: each bar the
// chance of ending within its span of bankrolls, losses red and gains green
// against the bankroll the session starts with.
#include "chart.h"

#include <QWidget>
#include <utility>
#include <vector>

class DistributionChart : public Chart {
    Q_OBJECT
public:
    explicit DistributionChart(QWidget* parent = nullptr);

    // Chances of each net in increasing net (the exact engine's
    // distribution), for a session starting at `bankroll`. Empty: nothing.
    void setDistribution(const std::vector<std::pair<qint64, double>>& distribution, qint64 bankroll);
    void clear();

    // At most this many bars; fewer where the session can end at fewer amounts.
    static constexpr int kMaxBins = 40;
    struct Bin {
        qint64 low = 0, high = 0; // end bankrolls from low to high, both included
        double chance = 0;
    };
    const std::vector<Bin>& bins() const { return m_bins; }
    // The chances of ending below, at and above the starting bankroll.
    double lossShare() const { return m_loss; }
    double evenShare() const { return m_even; }
    double gainShare() const { return m_gain; }

    struct Drawn {
        QRectF plot;
        std::vector<QRectF> bars; // one per bin
        std::vector<ChartAxis::Label> labels;
    };
    Drawn drawn() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Drawn draw(QPainter& p) const;
    std::vector<Bin> m_bins;
    qint64 m_bankroll = 0;
    double m_loss = 0, m_even = 0, m_gain = 0;
};
