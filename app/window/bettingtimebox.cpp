#include "bettingtimebox.h"

#include <QSignalBlocker>

BettingTimeBox::BettingTimeBox(table::Table& table, QWidget* parent)
    : QSpinBox(parent)
    , m_table(table)
{
    // Wide enough to take any value typed, so that the table, not the field,
    // answers one outside the range.
    setRange(0, 999);
    setKeyboardTracking(false);
    setToolTip(QStringLiteral("%1초부터 %2초까지")
                   .arg(table::Table::kShortestBettingTime)
                   .arg(table::Table::kLongestBettingTime));
    connect(this, &QSpinBox::valueChanged, this, [this](int seconds) {
        if (const auto refusal = m_table.setBettingTime(seconds)) {
            showTable();
            Q_EMIT refused(*refusal);
        } else {
            Q_EMIT taken();
        }
    });
    showTable();
}

void BettingTimeBox::showTable()
{
    const QSignalBlocker blocker(this);
    setValue(m_table.state().round.bettingTime);
}
