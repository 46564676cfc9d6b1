#pragma once
// Helpers shared by the strategy lab's tests: results written as letters.
#include "strategy/system.h"

#include <string_view>

namespace strategytesting {

// P player, B banker (not on six), S banker on six, T tie.
inline betting::Result resultOf(char letter)
{
    switch (letter) {
    case 'P':
        return betting::Result::Player;
    case 'B':
        return betting::Result::Banker;
    case 'S':
        return betting::Result::Super6;
    default:
        return betting::Result::Tie;
    }
}

inline constexpr betting::Result kResults[4]
    = { betting::Result::Player, betting::Result::Banker, betting::Result::Super6, betting::Result::Tie };

} // namespace strategytesting
