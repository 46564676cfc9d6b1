#pragma once
// The steps the round loop runs on its own, for tests and tools that drive a
// table step by step instead of second by second (a coup dealt and settled
// at once, a shoe put in place, a save now). The window never uses them.
#include "table.h"

namespace table {

class TableSteps {
public:
    explicit TableSteps(Table& table)
        : m_table(table)
    {
    }
    void deal() { m_table.deal(); }
    void showOpeningFaces() { m_table.showOpeningFaces(); }
    void animateDeal() { m_table.animateDeal(); }
    void showPlayerThird() { m_table.showPlayerThird(); }
    void showBankerThird() { m_table.showBankerThird(); }
    void clearCards() { m_table.clearCards(); }
    void settle() { m_table.settle(); }
    void buildShoe() { m_table.buildShoe(); }
    void burn() { m_table.burn(); }
    void refill() { m_table.refill(); }
    void save() { m_table.save(); }
    void restore() { m_table.restore(); }
    void saveCursors() { m_table.saveCursors(); }
    void restoreCursors() { m_table.restoreCursors(); }
    void savePictures() { m_table.savePictures(); }
    void reset() { m_table.reset(); }
    void stepBeadPlate(int picture) { m_table.stepBeadPlate(picture); }
    void stepDerivedRoad(int road, int side) { m_table.stepDerivedRoad(road, side); }
    void redraw() { m_table.redraw(); }
    void setShoe(std::vector<int> codes) { m_table.setShoe(std::move(codes)); }

private:
    Table& m_table;
};

} // namespace table
