#pragma once
// The odds of the next coup as a table a player reads at a glance: each bet's
// chance of winning and its house edge as figures with a bar beside each,
// and a bet whose edge favours the player marked in green. Everything drawn
// follows from the odds given last, so nothing of earlier odds stays on.
#include "analysis/odds.h"

#include <QWidget>
#include <optional>

class OddsTable : public QWidget {
    Q_OBJECT
public:
    explicit OddsTable(QWidget* parent = nullptr);

    // Nothing: fewer cards are left than a coup needs.
    void setOdds(const std::optional<analysis::Odds>& odds);

    // The edge bars run from -kEdgeScale to +kEdgeScale around their middle;
    // larger edges fill their side.
    static constexpr double kEdgeScale = 0.20;

    QString probabilityText(int bet) const;
    QString edgeText(int bet) const;
    bool favoursPlayer(int bet) const;
    QColor edgeColour(int bet) const;

    // Where a row's cells are drawn, and the filled length of each bar.
    struct Row {
        QRectF name, probability, probabilityBar, edge, edgeBar, note;
    };
    Row row(int bet) const;
    QRectF probabilityFill(int bet) const;
    QRectF edgeFill(int bet) const;

    static const QColor kText, kFavour, kProbabilityBar, kEdgeBar, kTrack;

    // Its text `scale` times its size at 1280 pixels across.
    void setTextScale(double scale);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    static constexpr double kGap = 10; // between columns
    // The widths of the columns that are not bars.
    struct Columns {
        double name = 0, figure = 0, note = 0;
        double fixed() const { return name + 2 * figure + note + 6 * kGap; }
    };
    Columns columns() const;
    double rowHeight() const;
    QFont rowFont() const;
    QFont headFont() const;

    std::optional<analysis::Odds> m_odds;
    double m_scale = 1;
};
