#pragma once
// The middle of the table: the status line with the stakes' total under it,
// and the seven bet areas, each with its stake, how it came out after the
// settlement and, as its hint, what its bet costs now. A click on an area
// (or its small button) places the chosen chip there; a right click takes
// back its last chip.
#include "analysis/odds.h"
#include "controls.h"
#include "table/table.h"

#include <QWidget>
#include <array>
#include <optional>

class Panel;
class QLabel;

class BetLayout : public QWidget {
    Q_OBJECT
public:
    BetLayout(table::Table& table, ControlMap& controls, QWidget* parent);

    // Each area's hint: its bet's house edge at the cards left (nothing
    // when the odds cannot be worked out).
    void setHouseEdges(const std::optional<analysis::Odds>& odds, int cardsLeft);

Q_SIGNALS:
    void refused(const table::Refusal& why, Control where);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void show(table::Parts parts);
    void showOutcomes();
    void placeOutcome(int i);
    int outcomePixels();
    void place(table::Area area);
    void takeBack(table::Area area);

    table::Table& m_table;
    Panel* m_statusPanel = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_stakeTotal = nullptr;
    std::array<Panel*, table::kAreaCount> m_areas {};
    std::array<QLabel*, table::kAreaCount> m_outcome {}; // how the area came out
    std::array<QLabel*, table::kAreaCount> m_outcomeStake {}; // the stake it settled, over it
    // The badges' text size, for the room it was found for.
    int m_badgeRoom = -1, m_badgePixels = 18, m_badgePadding = 7;
};
