// The recorder, which keeps what the picture needs as a script plays.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session/plugin_view.h"
#include "session/wording.h"
#include "sim/world.h"

namespace nimbrel_sim {

class Session;

// Where the plug-in stands, as far as a timeline cares.
enum class PluginPhase : std::uint8_t {
    NotLoaded,  // no library open
    Released,   // library open, no plug-in object
    Off,        // the loop is idle
    On,         // the loop runs (or stops at its next tick)
};

// What holds for every car at once: the game, its event and the plug-in.
struct ContextState {
    sim::GameKind kind;
    bool eventPresent;
    PluginPhase phase;
    // Both meaningful while the phase is Off or On: the range, and the text
    // of the variable it was read from, quoted and cut as people read it
    // (empty while the variable does not exist).
    RangeView range;
    std::string rangeSource;

    // The plug-in acts on the cars: it runs, in an offline match with an event.
    bool rangeActive() const;
    bool operator==(const ContextState& other) const;
};

struct CarState {
    bool present;
    bool hasBoost;
    float fill;
    std::uint32_t hidden2;
    std::uint32_t hiddenSelf;

    Seen seen() const { return seenOf(hidden2, hiddenSelf); }
    bool operator==(const CarState& other) const;
};

// A state that holds from `at` until the next sample of its kind, or the run's end.
template <class State>
struct Sample {
    sim::Micros at;
    State state;

    bool operator==(const Sample& other) const = default;
};

using ContextSample = Sample<ContextState>;
// Empty while the event has no car of that index.
using CarSample = Sample<std::optional<CarState>>;

// A script command worth pointing at on the timeline.
struct Mark {
    sim::Micros at;
    std::string label;
};

// Each sequence starts at the run's start, holds no two samples of one
// instant and no two equal states in a row.
struct RecordedRun {
    std::string name;
    sim::Micros end = 0;
    std::vector<ContextSample> context;
    // One lane for every car index the event had at some time in the run.
    std::vector<std::vector<CarSample>> cars;
    std::vector<Mark> marks;
};

// Collects what a run did, for the timeline picture, at a cost that grows
// with the calls and the changes rather than with cars times calls.
//
// A car changes either by a command, which says which car it touched, or by
// the module's flag setters, whose call record names the car; so only those
// cars are read again, besides the context, which is a few fields. A call's
// record comes before its effects, so what the calls of an instant left is
// read when the next instant's first call or the next command comes, and
// dated back to that instant. Fills change only by commands, flags and the
// plug-in's state only inside calls into the module, so every change is seen
// at the instant it happened. The one exception would be a change a timer
// callback makes before its first SDK call while calls of an earlier instant
// are still unsettled: it would count from that earlier instant. The plug-in
// makes such a change (stopping its loop) only in the first tick after a
// command, when every call has been settled.
class TimelineRecorder {
public:
    explicit TimelineRecorder(std::string name);

    // Before a command changes the world.
    void settle(Session& session);
    // From the call observer, as the module makes a call.
    void callObserved(Session& session, const sim::CallRecord& record);
    // From a command that changed one car.
    void carChanged(int index);
    // After a command; reads every car once the world has replaced them.
    void sampleNow(Session& session);
    void mark(sim::Micros at, std::string label);

    RecordedRun finish(Session& session);

private:
    void readContext(Session& session, sim::Micros at);
    void readCar(Session& session, int index, sim::Micros at);
    void readEveryCar(Session& session, sim::Micros at);

    RecordedRun run_;
    sim::Micros start_ = 0;
    bool started_ = false;
    // The instant of the calls not read yet, and the cars they were made on.
    std::optional<sim::Micros> unsettledInstant_;
    std::vector<int> calledCars_;
    std::vector<int> changedCars_;
    // The cars the lanes last saw: the world's first, which has none, until
    // it replaces them.
    std::uint64_t carsGeneration_ = 0;
    int carCount_ = 0;
};

}  // namespace nimbrel_sim
