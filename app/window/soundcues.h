#pragma once
// What the player hears: a chip placed, "no more bets", a card turned, a win
// and a loss, one of each kind an event at most (the four opening cards turn
// together, a repeated bet places several chips); silent while the sounds
// are off.
#include "table/table.h"

#include <QObject>
#include <QSet>
#include <QString>

class SoundBoard;

// The sound switched on or off (M, the sound button): what the player is
// told it is now.
inline QString switchSound(table::Table& table)
{
    const bool on = !table.state().preferences.soundOn;
    table.setSoundOn(on);
    return on ? QStringLiteral("소리 켬") : QStringLiteral("소리 끔");
}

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
