// The words for the session's concepts that show, --events and the timeline share.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/plugin_view.h"
#include "session/watched_state.h"
#include "sim/world.h"

namespace nimbrel_sim {

// The words that `show`, --events and the timeline share, so that all say
// one thing alike.

// "no game", "offline match", ...: the list of game kinds holds the words.
using sim::gameKindText;

// "shown", "hidden" or "half hidden".
std::string_view seenText(Seen seen);

// What `show` says of the plug-in: "module not loaded", "module loaded, no
// plug-in object", "module loaded, its plug-in object is not a
// NimbrelPlugin", or a NimbrelPlugin's loop: "off", "on", or "switched off,
// stops at its next tick" while it runs on to the tick that ends it.
std::string_view pluginStateText(PluginState state);

// What --events says as the plug-in's state goes from `before` to `now`, one
// line each: "module loaded, no plug-in object", "plug-in loaded", "plug-in
// loaded, not a NimbrelPlugin: its state is not read", "plug-in released",
// "module unloaded", and "plug-in " with the words of show for a
// NimbrelPlugin's loop.
std::vector<std::string> pluginChangeLines(PluginState before, PluginState now);

// How the timeline's strip names a state of the plug-in, in full and in a
// narrow span. A loop that runs (or stops at its next tick) is named by
// whether the plug-in acts on the cars, in an offline match with an event.
struct StripWords {
    std::string_view name;
    std::string_view shortName;
};
StripWords pluginStripWords(PluginState state, bool acting);

// The range the plug-in holds, in percent, beside the text of the variable it
// was read from when there is one, as `context` read them: range 75-100 %
// (nimbrel_boost_range "(75,100)"). Beside a text that the plug-in did not
// take, the words do not read as if the text gave the range: range 10-20 %;
// nimbrel_boost_range "(30;40)" not read.
std::string rangeText(const WatchedContext& context);
// The same with the variable's text as quotedRangeVariableText gave it, or
// none when that is empty, and whether the plug-in took it.
std::string rangeText(const RangeView& range, std::string_view quotedVariableText,
                      bool read = true);
// What --events says of a new text that left the range as it was, taken or
// not: range stays 10-20 % (nimbrel_boost_range "(30;40)" not read).
std::string rangeStaysText(const WatchedContext& context);
// The range variable's text, quoted and cut as rangeText shows it, or an
// empty string while no such variable exists.
std::string quotedRangeVariableText(sim::World& world);
// The same of the variable's text, or of none.
std::string quotedRangeVariableText(const std::optional<std::string>& value);

}  // namespace nimbrel_sim
