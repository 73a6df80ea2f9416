// How the strip shows each context of the game and of the plug-in.
#pragma once

#include <string>
#include <vector>

#include "timeline/recorder.h"

namespace nimbrel_sim {

// How the strip above the lanes shows a context: a colour per context, a
// name, and a shorter name for narrow spans.
struct ContextLook {
    std::string name;
    std::string shortName;
    const char* fill;
    bool hatched;  // the game has no event

    bool operator==(const ContextLook& other) const { return name == other.name; }
};

// The game row: the kind of game, and whether it has an event.
ContextLook gameLook(const ContextState& state);
// A kind of game's look while the game has no event: hatched, and named so.
ContextLook withoutEvent(ContextLook look);
// The plug-in row: loaded or not, on or off, acting or waiting.
ContextLook pluginLook(const ContextState& state);

// Every look of each row, in the order the legend explains them; the game
// row's kinds without the hatch, which the legend explains once.
std::vector<ContextLook> gameLooks();
std::vector<ContextLook> pluginLooks();

}  // namespace nimbrel_sim
