#pragma once
// The chance of ruin against the length of the session: after L coups, the
// chance that the next bet could not be placed at some point within them.
#include "chart.h"

#include <QWidget>
#include <vector>

class RuinCurve : public Chart {
    Q_OBJECT
public:
    explicit RuinCurve(QWidget* parent = nullptr);

    // The exact engine's ruinedBy: [t] the chance of ruin before coup t + 1.
    void setRuin(const std::vector<double>& ruinedBy, int coups);
    void clear();

    // The curve's points: (session length in coups, chance of ruin).
    const std::vector<std::pair<int, double>>& points() const { return m_points; }

    struct Drawn {
        QRectF plot;
        double top = 0; // the chance at the top of the axis
        std::vector<ChartAxis::Label> labels;
    };
    Drawn drawn() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Drawn draw(QPainter& p) const;
    std::vector<std::pair<int, double>> m_points;
    int m_coups = 0;
};
