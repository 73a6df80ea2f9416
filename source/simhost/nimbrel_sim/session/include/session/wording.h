// The words for the session's concepts that show, --events and the timeline share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "session/plugin_view.h"
#include "sim/world.h"

namespace nimbrel_sim {

struct WatchedContext;

// The words that `show` and --events share, so that both say one thing alike.

// "no game", "offline match", ...: the list of game kinds holds the words.
using sim::gameKindText;

// How the game sees a car from its two flags: hidden when both are 1, shown
// when both are 0, and half hidden for any other pair.
enum class Seen : std::uint8_t { Shown, Hidden, HalfHidden };
Seen seenOf(std::uint32_t hidden2, std::uint32_t hiddenSelf);
// "shown", "hidden" or "half hidden".
std::string_view seenText(Seen seen);

// "off", "on", or "switched off, stops at its next tick" while the loop
// runs on to the tick that ends it.
std::string runStateText(RunState state);

// The range the plug-in holds, in percent, beside the text of the variable it
// was read from when there is one, as `context` read them: range 75-100 %
// (nimbrel_boost_range "(75,100)").
std::string rangeText(const WatchedContext& context);
// The same with the variable's text as rangeVariableText gave it, or none
// when that is empty.
std::string rangeText(const RangeView& range, std::string_view variableText);
// The range variable's text, quoted and cut as rangeText shows it, or an
// empty string while no such variable exists.
std::string rangeVariableText(sim::World& world);
// The same of the variable's text, or of none.
std::string rangeVariableText(const std::optional<std::string>& value);

}  // namespace nimbrel_sim
