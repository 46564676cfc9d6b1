#pragma once
// The band of the big road across the top of the table, and what is said
// over it: why the table stands (paused, or waiting for its window) and that
// the betting phase open is the shoe's last. A panel handed to it (the
// analysis) lies over the whole band.
#include "controls.h"
#include "table/table.h"

#include <QPointer>
#include <QWidget>

class Panel;
class RoadGrid;

class BigRoadBand : public QWidget {
    Q_OBJECT
public:
    // The notices float over the band in `window`, above everything in it.
    BigRoadBand(table::Table& table, ControlMap& controls, QWidget* window, QWidget* parent);

    RoadGrid* grid() const { return m_grid; }
    // Keeps `overlay` over the whole band.
    void hostOverlay(QWidget* overlay);
    // Places the notices again (the band moved within the window).
    void placeNotices();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    void show(table::Parts parts);

    table::Table& m_table;
    QWidget* m_window;
    RoadGrid* m_grid = nullptr;
    Panel* m_phaseNotice = nullptr;
    Panel* m_shoeEndNotice = nullptr;
    std::optional<table::Phase> m_shownPhase;
    QPointer<QWidget> m_overlay;
};
