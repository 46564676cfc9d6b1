#pragma once
// The three running records beside the table, newest first: 승리기록 (each
// win and its prize), 금액기록 (the bankroll after each coup and its net) and
// 게임기록 (P, B, S or T), whose hint is the number of results.
#include "controls.h"
#include "table/table.h"

#include <QWidget>

class QListWidget;

class RecordsView : public QWidget {
    Q_OBJECT
public:
    RecordsView(table::Table& table, ControlMap& controls, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void show(table::Parts parts);
    QListWidget* record(const QString& caption, class QVBoxLayout* into);

    table::Table& m_table;
    QListWidget *m_wins = nullptr, *m_bankrolls = nullptr, *m_results = nullptr;
    // The records as last shown, by the table's count of their changes.
    int m_shownVersion = -1;
};
