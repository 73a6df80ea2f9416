// The session's state as its observers see it: the plug-in, the context every
// car shares, and each car.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "session/plugin_view.h"
#include "sim/world.h"

namespace nimbrel_sim {

class Session;

// Where the plug-in stands, from what the host holds of the module and, in a
// NimbrelPlugin, from its loop: the one reading that show, --events and the
// timeline share.
enum class PluginState : std::uint8_t {
    NotLoaded,   // no library open
    NoObject,    // a library open, no plug-in object
    OtherClass,  // an object that is not a NimbrelPlugin: nothing of it is read
    Off,         // a NimbrelPlugin whose loop is idle
    On,          // its loop runs
    Stopping,    // switched off while the loop ran: its next tick ends the loop
};

constexpr bool libraryOpen(PluginState state) {
    return state != PluginState::NotLoaded;
}
constexpr bool holdsObject(PluginState state) {
    return state >= PluginState::OtherClass;
}
// A NimbrelPlugin, whose loop and range are read.
constexpr bool isNimbrel(PluginState state) {
    return state >= PluginState::Off;
}

// What holds for every car at once.
struct WatchedContext {
    sim::GameKind kind = sim::GameKind::None;
    bool eventPresent = false;
    PluginState plugin = PluginState::NotLoaded;
    // Read only from a NimbrelPlugin; 0-0 otherwise.
    RangeView range{0, 0};
    // The text of the variable the range is read from, while it exists.
    std::optional<std::string> rangeVariableText;

    bool operator==(const WatchedContext& other) const;
};

// A NimbrelPlugin holds a range that its variable's text does not give: the
// plug-in did not take the text, which left the range as it was.
bool rangeVariableTextRefused(const WatchedContext& context);

// How the game sees a car from its two flags: hidden when both are 1, shown
// when both are 0, and half hidden for any other pair.
enum class Seen : std::uint8_t { Shown, Hidden, HalfHidden };
Seen seenOf(std::uint32_t hidden2, std::uint32_t hiddenSelf);

// A car as the observers see it: what the change detector reads of a car of
// the world and compares, and what the recorder keeps of it.
struct CarState {
    bool present = true;
    bool hasBoost = true;
    float fill = 0;
    std::uint32_t hidden2 = 0;
    std::uint32_t hiddenSelf = 0;

    Seen seen() const { return seenOf(hidden2, hiddenSelf); }
    bool sameFlags(const CarState& other) const {
        return hidden2 == other.hidden2 && hiddenSelf == other.hiddenSelf;
    }
    bool operator==(const CarState& other) const;
};

// The one reading of the context, which `show` and the change detector share.
WatchedContext watchContext(Session& session);
CarState carStateOf(const sim::Car& car);

}  // namespace nimbrel_sim
