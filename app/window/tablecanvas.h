#pragma once
// The table's canvas on the window: the five road grids, the six prediction
// pictures and the six card positions, wherever the views put them. The
// saved picture files are made from what these show.
#include "table/canvas.h"

#include <array>

class Felt;
class Picture;
class RoadGrid;

class TableCanvas : public table::Canvas {
public:
    struct Pictures {
        std::array<RoadGrid*, 5> grids {};
        std::array<Picture*, 6> predictions {};
        Felt* player = nullptr;
        Felt* banker = nullptr;
    };
    // The views' pictures; before this the canvas shows nothing.
    void attach(const Pictures& pictures) { m_p = pictures; }

    void paintMark(int grid, int column, int row, int picture) override;
    void clearGrid(int grid) override;
    bool showStored(Slot slot, const QByteArray& bitmap) override;
    QByteArray bitmap(Slot slot) override;
    quint64 version(Slot slot) override;
    std::optional<bool> showsBlueMark(const QByteArray& bitmap) override;

private:
    Picture* picture(Slot slot) const;
    Pictures m_p;
};
