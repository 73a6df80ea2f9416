// The session's state as its observers see it: the context every car shares,
// and each car.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "nimbrel/run_state.h"
#include "session/plugin_view.h"
#include "sim/world.h"

namespace nimbrel_sim {

class Session;

// What the host holds of the module, beyond the loop's state: a plug-in
// object of another class has no loop to read.
enum class PluginPresence : std::uint8_t {
    NoModule,    // no library open
    NoObject,    // a library open, no plug-in object
    OtherClass,  // an object that is not a NimbrelPlugin
    Nimbrel,     // a NimbrelPlugin, whose loop and range are read
};

// What holds for every car at once.
struct WatchedContext {
    sim::GameKind kind = sim::GameKind::None;
    bool eventPresent = false;
    PluginPresence presence = PluginPresence::NoModule;
    // Both read only from a NimbrelPlugin; Idle and 0-0 otherwise.
    RunState runState = Idle;
    RangeView range{0, 0};
    // The text of the variable the range is read from, while it exists.
    std::optional<std::string> rangeVariable;

    bool holdsPlugin() const { return presence >= PluginPresence::OtherClass; }
    bool libraryOpen() const { return presence != PluginPresence::NoModule; }
    bool nimbrel() const { return presence == PluginPresence::Nimbrel; }
    bool operator==(const WatchedContext& other) const;
};

struct WatchedCar {
    bool present = true;
    bool hasBoost = true;
    float fill = 0;
    std::uint32_t hidden2 = 0;
    std::uint32_t hiddenSelf = 0;

    bool sameFlags(const WatchedCar& other) const {
        return hidden2 == other.hidden2 && hiddenSelf == other.hiddenSelf;
    }
    bool operator==(const WatchedCar& other) const;
};

// The one reading of the context, which `show` and the change detector share.
WatchedContext watchContext(Session& session);
WatchedCar watchCar(const sim::Car& car);

}  // namespace nimbrel_sim
