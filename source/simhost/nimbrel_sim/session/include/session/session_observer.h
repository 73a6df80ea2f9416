// What an observer of a session is told: the changes the detector finds.
#pragma once

#include <string>
#include <vector>

#include "session/watched_state.h"

namespace nimbrel_sim {

// One comparison's context, before and after; the same object when it did
// not change.
struct Comparison {
    const WatchedContext& before;
    const WatchedContext& now;
    sim::Micros at;

    // The loop has just ended after being switched off, which is why cars
    // were shown.
    bool loopEnded() const {
        return before.plugin == PluginState::Stopping && now.plugin == PluginState::Off;
    }
};

// Told of each change once, in this order within one comparison: the
// context, a replacement of the cars, then each car that changed, by index.
class SessionObserver {
public:
    SessionObserver() = default;
    SessionObserver(const SessionObserver&) = delete;
    SessionObserver& operator=(const SessionObserver&) = delete;
    virtual ~SessionObserver() = default;

    virtual void contextChanged(const Comparison& comparison) = 0;
    // New cars, as they start.
    virtual void carsReplaced(const Comparison& comparison, const std::vector<CarState>& cars) = 0;
    virtual void carChanged(const Comparison& comparison, int index, const CarState& before,
                            const CarState& now) = 0;
    // A command worth pointing at; no change of state.
    virtual void marked(sim::Micros /*at*/, const std::string& /*label*/) {}
};

}  // namespace nimbrel_sim
