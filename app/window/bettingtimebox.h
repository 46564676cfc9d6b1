#pragma once
// The betting time, in seconds, as the player types it: a value is sent to
// the table when it is entered (Enter, or leaving the field), not at every
// key, and one the table refuses (outside its range) is said and the field
// shows the table's time again. A field that only took values within the
// range would silently turn a typed 8 into 15.
#include "table/table.h"

#include <QSpinBox>

class BettingTimeBox : public QSpinBox {
    Q_OBJECT
public:
    BettingTimeBox(table::Table& table, QWidget* parent);

    // The table's betting time, without sending it back to it.
    void showTable();

Q_SIGNALS:
    void refused(const table::Refusal& why);
    // The table took the time entered.
    void taken();

private:
    table::Table& m_table;
};
