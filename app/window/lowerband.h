#pragma once
// The band under the table: the bead plate, the three derived roads and
// beside them which mark each derived road paints for each side next, the
// betting time, how far the shoe has been dealt, the maker's home page and
// contact. On a screen too small for it, it comes over the big road instead.
#include "controls.h"
#include "table/table.h"

#include <QWidget>
#include <array>

class Panel;
class Picture;
class QSlider;
class BettingTimeBox;
class QToolButton;
class RoadGrid;

class LowerBand : public QWidget {
    Q_OBJECT
public:
    LowerBand(table::Table& table, ControlMap& controls, QWidget* parent);

    // Grid 1 (the bead plate) … 4 (the third derived road).
    RoadGrid* grid(int i) const { return m_grids[std::size_t(i - 1)]; }
    // The six prediction pictures: banker row of road 1, player row, …
    Picture* prediction(int i) const { return m_predictions[std::size_t(i)]; }
    // Over the table the band takes the big road's place, `height` pixels
    // tall, and needs an edge of its own.
    void setOverTable(int height);

Q_SIGNALS:
    void homePageRequested();
    void refused(const table::Refusal& why, Control where);

private:
    void show(table::Parts parts);
    void showPredictions();

    table::Table& m_table;
    std::array<RoadGrid*, 4> m_grids {};
    std::array<Picture*, 6> m_predictions {};
    BettingTimeBox* m_bettingTime = nullptr;
    QSlider* m_dealPosition = nullptr;
    QToolButton* m_homePage = nullptr;
    // The derived roads, and the bead plate with what lies under it.
    class QVBoxLayout *m_roadsColumn = nullptr, *m_sideColumn = nullptr;
    Panel* m_contact = nullptr;
};
