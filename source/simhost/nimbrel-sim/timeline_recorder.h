#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plugin_view.h"
#include "sim/world.h"

namespace nimbrel_sim {

class Host;

// Where the plug-in stands, as far as a timeline cares.
enum class PluginPhase : std::uint8_t {
    NotLoaded,  // no library open
    Released,   // library open, no plug-in object
    Off,        // the loop is idle
    On,         // the loop runs (or stops at its next tick)
};

struct CarState {
    bool present;
    bool hasBoost;
    float fill;
    std::uint32_t hidden2;
    std::uint32_t hiddenSelf;

    bool hidden() const { return hidden2 == 1 && hiddenSelf == 1; }
    bool operator==(const CarState& other) const;
};

struct WorldState {
    sim::GameKind kind;
    bool eventPresent;
    PluginPhase phase;
    RangeView range;  // meaningful while the phase is Off or On
    std::vector<CarState> cars;

    // The plug-in acts on the cars: it runs, in an offline match with an event.
    bool rangeActive() const;
    bool operator==(const WorldState& other) const;
};

// The state from `at` until the next sample.
struct Sample {
    sim::Micros at;
    WorldState state;
};

// A script command worth pointing at on the timeline.
struct Mark {
    sim::Micros at;
    std::string label;
};

struct RecordedRun {
    std::string name;
    sim::Micros end = 0;
    std::vector<Sample> samples;
    std::vector<Mark> marks;
};

// Collects what a run did, for the timeline picture. Fills change only by
// commands, flags and the plug-in's state only inside calls into the module,
// so sampling the world after each command and after each SDK call is enough
// to see every change at the moment it happened. The effects of a call are
// complete only when the next call (or command) comes, so the state after a
// call is taken then and dated back to that call.
class TimelineRecorder {
public:
    explicit TimelineRecorder(std::string name);

    // Before a command changes the world.
    void settle(Host& host);
    // From the call observer, as the module makes a call.
    void callObserved(Host& host, sim::Micros at);
    // After a command.
    void sampleNow(Host& host);
    void mark(sim::Micros at, std::string label);

    RecordedRun finish(Host& host);

private:
    void append(sim::Micros at, Host& host);

    RecordedRun run_;
    WorldState scratch_{};
    std::optional<sim::Micros> unsettledCallAt_;
};

// The state of the host's world and plug-in, into `state`.
void captureState(Host& host, WorldState& state);

}  // namespace nimbrel_sim
