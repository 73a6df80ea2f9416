// The words for the game kinds, the cars' looks, the plug-in's states and the range.
#include "session/wording.h"

#include <array>
#include <cstddef>

#include "text/percent.h"
#include "text/quoting.h"

namespace nimbrel_sim {

namespace {

// Every word of a state of the plug-in, in the order of PluginState: what
// `show` says, and how the strip names it. --events says the words of show
// for a NimbrelPlugin's loop, and those of its own lines below for what the
// host holds.
struct PluginWords {
    PluginState state;
    std::string_view shown;
    StripWords strip;
};

constexpr std::array pluginWords{
    PluginWords{PluginState::NotLoaded, "module not loaded", {"module not loaded", "not loaded"}},
    PluginWords{PluginState::NoObject,
                "module loaded, no plug-in object",
                {"no plug-in object", "no object"}},
    PluginWords{PluginState::OtherClass,
                "module loaded, its plug-in object is not a NimbrelPlugin",
                {"not a NimbrelPlugin", "other class"}},
    PluginWords{PluginState::Off, "off", {"plug-in off", "off"}},
    PluginWords{PluginState::On, "on", {"on, waiting", "waiting"}},
    PluginWords{
        PluginState::Stopping, "switched off, stops at its next tick", {"on, waiting", "waiting"}},
};

// So that a state added without its words, or a row out of place, does not
// build.
constexpr bool everyStateHasItsRow() {
    for (std::size_t index = 0; index < pluginWords.size(); ++index) {
        if (static_cast<std::size_t>(pluginWords[index].state) != index)
            return false;
    }
    return pluginWords.size() == static_cast<std::size_t>(PluginState::Stopping) + 1;
}
static_assert(everyStateHasItsRow());

// A loop that runs acts on the cars in an offline match with an event.
constexpr StripWords acting{"on, hiding by range", "hiding"};

const PluginWords& wordsOf(PluginState state) {
    return pluginWords.at(static_cast<std::size_t>(state));
}

}  // namespace

std::string_view seenText(Seen seen) {
    switch (seen) {
        case Seen::Shown:
            return "shown";
        case Seen::Hidden:
            return "hidden";
        case Seen::HalfHidden:
            return "half hidden";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new one is left out.
    return "seen as ?";
}

std::string_view pluginStateText(PluginState state) {
    return wordsOf(state).shown;
}

StripWords pluginStripWords(PluginState state, bool actsOnCars) {
    const bool running = state == PluginState::On || state == PluginState::Stopping;
    return running && actsOnCars ? acting : wordsOf(state).strip;
}

std::vector<std::string> pluginChangeLines(PluginState before, PluginState now) {
    std::vector<std::string> lines;
    // The host holds an object only while the library is open.
    if (holdsObject(before) && !holdsObject(now))
        lines.emplace_back("plug-in released");
    if (libraryOpen(before) && !libraryOpen(now))
        lines.emplace_back("module unloaded");
    if (!libraryOpen(before) && now == PluginState::NoObject)
        lines.emplace_back(pluginStateText(now));
    if (!holdsObject(before) && holdsObject(now))
        lines.emplace_back(isNimbrel(now) ? "plug-in loaded"
                                          : "plug-in loaded, not a NimbrelPlugin: its state is "
                                            "not read");
    if (isNimbrel(now) && now != before)
        lines.push_back("plug-in " + std::string(pluginStateText(now)));
    return lines;
}

std::string quotedRangeVariableText(sim::World& world) {
    const sim::CVar* variable = world.findCvar(rangeVariable);
    return variable != nullptr ? quotedRangeVariableText(variable->value) : std::string();
}

std::string quotedRangeVariableText(const std::optional<std::string>& value) {
    return value ? quote(*value, 60) : std::string();
}

std::string rangeText(const RangeView& range, std::string_view quotedVariableText, bool read) {
    std::string text = "range " + percentRange(range.lower, range.upper);
    if (quotedVariableText.empty())
        return text;
    const std::string variable = std::string(rangeVariable) + " " + std::string(quotedVariableText);
    return text + (read ? " (" + variable + ")" : "; " + variable + " not read");
}

std::string rangeText(const WatchedContext& context) {
    return rangeText(context.range, quotedRangeVariableText(context.rangeVariableText),
                     !rangeVariableTextRefused(context));
}

std::string rangeStaysText(const WatchedContext& context) {
    std::string text = "range stays " + percentRange(context.range.lower, context.range.upper);
    if (!context.rangeVariableText)
        return text;
    return text + " (" + std::string(rangeVariable) + " " +
           quotedRangeVariableText(context.rangeVariableText) +
           (rangeVariableTextRefused(context) ? " not read)" : ")");
}

}  // namespace nimbrel_sim
