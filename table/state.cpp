/*
 * Derives from the table's state the point a side shows and the set of parts that changed between
 * two states.
 */
#include "state.h"

#include "cards/cardcode.h"

namespace table {

std::optional<int> CoupState::faceUpTotal(int side) const
{
    int faceUp[3] = { 0, 0, 0 };
    bool any = false;
    for (int k = 0; k < 3; ++k) {
        // Player holds indexes 0 to 2 and Banker 3 to 5, so side 1 with k = 2 reads index 5.
        const std::size_t i = std::size_t(3 * side + k);
        const Position& p = positions[i];
        if (p.shown && p.hasPicture() && !p.covered && cards::holdsCard(cards[i])) {
            faceUp[k] = cards[i];
            any = true;
        }
    }
    // Keeps "nothing turned yet" apart from a hand whose point is 0.
    if (!any)
        return std::nullopt;
    return cards::handTotal(faceUp);
}

Parts State::differences(const State& before) const
{
    // Lists are shared until they change, so comparing unchanged parts is cheap.
    Parts parts;
    // One line per member of State: a part added there without a flag here would change
    // unreported.
    parts.setFlag(Part::Money, !(money == before.money));
    parts.setFlag(Part::Round, !(round == before.round));
    parts.setFlag(Part::Shoe, !(shoe == before.shoe));
    parts.setFlag(Part::Coup, !(coup == before.coup));
    parts.setFlag(Part::Records, !(records == before.records));
    parts.setFlag(Part::Scoreboard, !(board == before.board));
    parts.setFlag(Part::Preferences, !(preferences == before.preferences));
    parts.setFlag(Part::Site, !(site == before.site));
    parts.setFlag(Part::Session, !(session == before.session));
    return parts;
}

} // namespace table
