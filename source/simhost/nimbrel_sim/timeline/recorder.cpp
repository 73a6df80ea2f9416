// The recorder's samples of the context and of every car, read from the session.
#include "timeline/recorder.h"

#include <utility>

#include "session/session.h"
#include "session/wording.h"

namespace nimbrel_sim {

namespace {

// Appends `state` from `at` on, keeping the sequence free of repeats: a state
// equal to the last one adds nothing, and the later state of one instant wins.
template <class State>
void append(std::vector<Sample<State>>& samples, sim::Micros at, const State& state) {
    // Only the last sample is looked at, so calls must come in time order. A state that lasts
    // keeps the time it began.
    if (!samples.empty() && samples.back().state == state)
        return;
    if (!samples.empty() && samples.back().at == at) {
        samples.back().state = state;
        // Overwriting the last sample can make it equal to the one before. With A at 0 and B at 5,
        // a new A at 5 turns B into A, which is then dropped, leaving A at 0 alone.
        if (samples.size() >= 2 && samples[samples.size() - 2].state == state)
            samples.pop_back();
        return;
    }
    samples.push_back({at, state});
}

// The range fields are filled in only when isNimbrel accepts the plug-in; otherwise they keep
// their initial values, and operator== leaves them out.
ContextState contextStateOf(const WatchedContext& watched) {
    ContextState state{watched.kind, watched.eventPresent, watched.plugin, {0, 0}, {}};
    if (isNimbrel(watched.plugin)) {
        state.range = watched.range;
        state.rangeVariableText = quotedRangeVariableText(watched.rangeVariableText);
        state.rangeVariableTextRead = !rangeVariableTextRefused(watched);
    }
    return state;
}

}  // namespace

bool ContextState::rangeActive() const {
    const bool running = plugin == PluginState::On || plugin == PluginState::Stopping;
    return running && kind == sim::GameKind::OfflineMatch && eventPresent;
}

// The plug-in states are already known to be equal when isNimbrel is asked, so testing this side's
// covers both.
bool ContextState::operator==(const ContextState& other) const {
    return kind == other.kind && eventPresent == other.eventPresent && plugin == other.plugin &&
           (!isNimbrel(plugin) ||
            (sameRange(range, other.range) && rangeVariableText == other.rangeVariableText &&
             rangeVariableTextRead == other.rangeVariableTextRead));
}

TimelineRecorder::TimelineRecorder(std::string name, Session& session)
    : start_(session.world().now()) {
    run_.name = std::move(name);
    append(run_.context, start_, contextStateOf(watchContext(session)));
    readEveryCar(session, start_);
}

void TimelineRecorder::contextChanged(const Comparison& comparison) {
    append(run_.context, comparison.at, contextStateOf(comparison.now));
}

void TimelineRecorder::carsReplaced(const Comparison& comparison,
                                    const std::vector<CarState>& cars) {
    readCars(cars, comparison.at);
}

void TimelineRecorder::carChanged(const Comparison& comparison, int index,
                                  const CarState& /*before*/, const CarState& now) {
    // Lanes outlive their cars, so the bound is the current car count, not the number of lanes: a
    // change to a car that is gone must not refill its emptied lane.
    if (index < 0 || index >= carCount_)
        return;
    append(run_.cars[static_cast<std::size_t>(index)], comparison.at, std::optional(now));
}

void TimelineRecorder::marked(sim::Micros at, const std::string& label) {
    // Unlike samples, marks are not merged: two at one instant both stay.
    run_.marks.push_back({at, label});
}

// Takes one last reading, which adds samples only where something differs from the last ones, then
// moves the run out, so the recorder must not be used afterwards.
RecordedRun TimelineRecorder::finish(Session& session) {
    const sim::Micros now = session.world().now();
    append(run_.context, now, contextStateOf(watchContext(session)));
    readEveryCar(session, now);
    run_.end = now;
    return std::move(run_);
}

void TimelineRecorder::readEveryCar(Session& session, sim::Micros at) {
    sim::World& world = session.world();
    std::vector<CarState> cars;
    cars.reserve(static_cast<std::size_t>(world.carCount()));
    for (int index = 0; index < world.carCount(); ++index)
        cars.push_back(carStateOf(world.car(index)));
    readCars(cars, at);
}

void TimelineRecorder::readCars(const std::vector<CarState>& cars, sim::Micros at) {
    carCount_ = static_cast<int>(cars.size());
    // A lane opened now was empty from the start of the run.
    while (run_.cars.size() < cars.size())
        run_.cars.push_back({{start_, std::nullopt}});
    // Goes over the lanes rather than the cars: with three lanes and two cars, lane 2 gets an
    // empty state. For a lane opened at the start time itself, the car replaces the empty first
    // sample.
    for (std::size_t index = 0; index < run_.cars.size(); ++index) {
        append(run_.cars[index], at,
               index < cars.size() ? std::optional(cars[index]) : std::nullopt);
    }
}

}  // namespace nimbrel_sim
