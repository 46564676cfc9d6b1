#pragma once
// One side of the table, Player or Banker: its felt, its three card
// positions with their backs, its banner and the point of its cards that lie
// face up. A click on a card back turns that card.
#include "controls.h"
#include "table/table.h"

#include <QWidget>
#include <array>

class Panel;
class Picture;
class QLabel;

class Felt : public QWidget {
    Q_OBJECT
public:
    enum class Side { Player, Banker };
    Felt(Side side, table::Table& table, ControlMap& controls, QWidget* parent);

    // Card position k (0 … 2) of this side, for the pictures the table saves.
    Picture* card(int k) const { return m_cards[std::size_t(k)]; }
    // A picture read from a saved file, shown on card position k.
    void showStored(int k, const QImage& picture);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void show(table::Parts parts);
    void place();

    Side m_side;
    table::Table& m_table;
    Picture* m_felt = nullptr;
    std::array<Picture*, 3> m_cards {};
    std::array<Picture*, 3> m_backs {};
    Panel* m_banner = nullptr;
    QLabel* m_total = nullptr;
    // What each position shows, as the table last had it drawn: a card code,
    // 0 for nothing, -1 for a picture read from a saved file.
    std::array<int, 3> m_shownFace { 0, 0, 0 };
};
