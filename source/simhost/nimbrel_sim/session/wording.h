#pragma once

#include <string>
#include <string_view>

#include "session/plugin_view.h"
#include "sim/world.h"

namespace nimbrel_sim {

// The words that `show` and --events share, so that both say one thing alike.

// "no game", "offline match", "online match", "freeplay", "custom training".
std::string_view gameKindText(sim::GameKind kind);

// "off", "on", or "on, stops at its next tick" once it was switched off.
std::string loopStateText(LoopState state);

// The range the plug-in holds, in percent, beside the text of the variable it
// was read from when there is one: range 75-100 % (nimbrel_boost_range "(75,100)").
std::string rangeText(sim::World& world, const RangeView& range);

// The clock in seconds to the microsecond, as the trace has it: "4.100000".
std::string clockText(sim::Micros at);

}  // namespace nimbrel_sim
