#pragma once
// The scoreboard's rules applied to its state and drawn on the canvas: each
// result recorded on the big road, the derived roads and the bead plate, the
// newest entry taken back, the big road drawn again from its list, the lists
// emptied. The five grids are the canvas's grids 0 (big road), 1 (bead
// plate) and 2 … 4 (the derived roads).
#include "canvas.h"
#include "state.h"

namespace table {

class RoadBoard {
public:
    explicit RoadBoard(Canvas& canvas)
        : m_canvas(canvas)
    {
    }

    // A result on every road, the big road first.
    void record(Scoreboard& board, roads::Entry entry);
    void stepBeadPlate(Scoreboard& board, int picture);
    // One step of derived road 0 … 2 for side 0 (Banker) or 1 (Player).
    void stepDerivedRoad(Scoreboard& board, int road, int side);
    // The newest result leaves the results and the roads' lists (a list is
    // shortened only while it holds two items or more); the big road is
    // drawn again. Nothing when there is no result.
    void takeBackNewest(Scoreboard& board, Records& records);
    // Only the big road, from its list and the results, paired by position.
    void redraw(const Scoreboard& board, const Records& records);
    void emptyLists(Scoreboard& board, Records& records);
    void clearGrids();

private:
    void paint(int grid, const roads::Mark& mark);
    Canvas& m_canvas;
};

} // namespace table
