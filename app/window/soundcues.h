#pragma once
// What the player hears: a chip placed, "no more bets", a card turned, a win
// and a loss, one of each kind an event at most (the four opening cards turn
// together, a repeated bet places several chips); silent while the sounds
// are off.
#include "table/table.h"

#include <QObject>
#include <QSet>

class SoundBoard;

class SoundCues : public QObject {
    Q_OBJECT
public:
    SoundCues(table::Table& table, QObject* parent);
    SoundBoard* board() const { return m_board; }

private:
    table::Table& m_table;
    SoundBoard* m_board = nullptr;
    // What happened in the event under way.
    QSet<int> m_heard;
};
