/*
 * Gathers what the table signals during an event into a set and plays it when the table reports
 * its change, so repeats within one event sound once.
 */
#include "soundcues.h"

#include "platform/soundboard.h"

using table::Table;

SoundCues::SoundCues(Table& table, QObject* parent)
    : QObject(parent)
    , m_table(table)
    , m_board(new SoundBoard(this))
{
    connect(&m_table, &Table::happened, this, [this](Table::Happening h) { m_heard.insert(int(h)); });
    // The event is over once the table says what changed.
    connect(&m_table, &Table::changed, this, [this] {
        // Set before playing, so a switch of the preference already holds for this event's sounds.
        m_board->setMuted(!m_table.state().preferences.soundOn);
        if (m_heard.isEmpty())
            return;
        const std::pair<Table::Happening, SoundBoard::Sound> sounds[] = {
            { Table::Happening::ChipPlaced, SoundBoard::Sound::Chip },
            { Table::Happening::BetsClosed, SoundBoard::Sound::NoMoreBets },
            { Table::Happening::CardTurned, SoundBoard::Sound::Card },
            { Table::Happening::Won, SoundBoard::Sound::Win },
            { Table::Happening::Lost, SoundBoard::Sound::Loss },
        };
        // The list, not the set, gives the order of playing; a happening without an entry stays
        // silent.
        for (const auto& [what, sound] : sounds)
            if (m_heard.contains(int(what)))
                m_board->play(sound);
        m_heard.clear();
    });
}
