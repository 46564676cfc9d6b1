#pragma once
// The keys that reach the table while another window has the focus: Ctrl+F1
// … F4 record a Player, Banker, Super 6 or Tie result on the scoreboard,
// Ctrl+F5 takes the newest back, Ctrl+F6 empties the lists, Ctrl+F8 clears
// the table and the scoreboard. A second copy of the game, which finds them
// taken, runs without them.
#include "table/table.h"

#include <QObject>

class GlobalHotkeys;

class GlobalKeys : public QObject {
    Q_OBJECT
public:
    GlobalKeys(table::Table& table, QObject* parent);
    ~GlobalKeys() override;

    // Grabs the keys for the window; says on stderr which it could not get.
    void grab(quintptr window);
    void release();
    int grabbed() const;
    // Control with function key n pressed.
    void pressed(int functionKey);

private:
    table::Table& m_table;
    GlobalHotkeys* m_hotkeys = nullptr;
};
