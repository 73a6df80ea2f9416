// The recorder, which keeps what the picture needs as a script plays.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session/plugin_view.h"
#include "session/session_observer.h"
#include "session/watched_state.h"
#include "sim/world.h"

namespace nimbrel_sim {

class Session;

// What holds for every car at once, as the picture keeps it: the session's
// WatchedContext, in a copy that stays small, since every change of the
// context keeps one.
struct ContextState {
    sim::GameKind kind;
    bool eventPresent;
    PluginState plugin;
    // All three meaningful while a NimbrelPlugin is held: the range, the text
    // of the variable it was read from, and whether the plug-in took that
    // text (see rangeVariableTextRefused). The text is kept quoted and cut,
    // as people read it (empty while the variable does not exist), so that a
    // text of megabytes is not stored in every sample.
    RangeView range;
    std::string rangeVariableText;
    bool rangeVariableTextRead = true;

    // The plug-in acts on the cars: it runs, in an offline match with an event.
    bool rangeActive() const;
    bool operator==(const ContextState& other) const;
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

// A script that stopped before its end, and why: a false expect, a line
// refused, a host fault, an interrupt. The picture says so where it stopped.
struct ScriptStop {
    sim::Micros at;
    std::string where;   // after "stopped": "at line 7", "after line 5"
    std::string reason;  // "expected car 1 hidden, got shown"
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
    // Empty for a script that ran to its end, or to quit.
    std::optional<ScriptStop> stop;
};

// Collects what a run did, for the timeline picture, from what the change
// detector finds after each timer callback and each command: a change is
// dated to the instant of the callback or the command that made it, and the
// cost grows with the changes rather than with the cars times the calls.
class TimelineRecorder : public SessionObserver {
public:
    // Starts the run with the session's state as it is.
    TimelineRecorder(std::string name, Session& session);

    void contextChanged(const Comparison& comparison) override;
    void carsReplaced(const Comparison& comparison, const std::vector<CarState>& cars) override;
    void carChanged(const Comparison& comparison, int index, const CarState& before,
                    const CarState& now) override;
    void marked(sim::Micros at, const std::string& label) override;

    // Ends the run with the state the session ended in, which a host fault
    // may have left unobserved.
    RecordedRun finish(Session& session);

private:
    void readCars(const std::vector<CarState>& cars, sim::Micros at);
    void readEveryCar(Session& session, sim::Micros at);

    RecordedRun run_;
    sim::Micros start_ = 0;
    int carCount_ = 0;  // of the cars the lanes last saw
};

}  // namespace nimbrel_sim
