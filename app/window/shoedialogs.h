#pragma once
// What floats over the table while a shoe is prepared and played out: the
// cut dialog (where to cut, 확인, 자동커팅 and its countdown), the burn dialog
// (the first card and the cards it burns, 게임시작, 자동시작), and the notice
// that the cut card has come out.
#include "controls.h"
#include "table/table.h"

#include <QObject>
#include <array>

class Panel;
class Picture;
class QCheckBox;
class QFrame;
class QSlider;
class QToolButton;
class QWidget;

class ShoeDialogs : public QObject {
    Q_OBJECT
public:
    ShoeDialogs(table::Table& table, ControlMap& controls, QWidget* window);

    // Places them over the window, the cut dialog and the notice near the
    // big road's top edge.
    void place(int bigRoadTop);

private:
    void show(table::Parts parts);
    void showBurn();

    table::Table& m_table;
    QWidget* m_window;
    Panel* m_lastCoup = nullptr;
    QFrame* m_cut = nullptr;
    QSlider* m_cutPosition = nullptr;
    QCheckBox* m_autoCut = nullptr;
    Panel* m_autoCutCountdown = nullptr;
    // In the countdown's place while 자동커팅 is off: what ticking it does.
    Panel* m_autoCutHint = nullptr;
    QFrame* m_burn = nullptr;
    Picture* m_burnBackground = nullptr;
    std::array<Picture*, 12> m_burnCards {}; // 1 … 11
    std::array<int, 12> m_shownBurn {};
    QToolButton* m_start = nullptr;
    QCheckBox* m_autoStart = nullptr;
    QImage m_back;
};
