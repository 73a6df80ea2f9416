// The tests' own lists of game kinds, held to the world's list.
#pragma once

#include <array>
#include <cstddef>

#include "sim/game_kind.h"

// Whether `kinds`, written out by hand in a test, holds every kind of game of
// sim::gameKinds but `except`, each once, and `except` never: a test that says
// what the plug-in must do in each kind of game asserts it of its list, so
// that a kind added to the world and not to the list does not build.
template <std::size_t Count>
constexpr bool everyGameKindBut(sim::GameKind except,
                                const std::array<sim::GameKind, Count>& kinds) {
    for (const sim::GameKindWords& row : sim::gameKinds) {
        std::size_t times = 0;
        for (const sim::GameKind kind : kinds)
            times += kind == row.kind ? 1 : 0;
        if (times != (row.kind == except ? 0 : 1))
            return false;
    }
    return true;
}
