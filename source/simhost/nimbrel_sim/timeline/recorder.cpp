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
    if (!samples.empty() && samples.back().state == state)
        return;
    if (!samples.empty() && samples.back().at == at) {
        samples.back().state = state;
        if (samples.size() >= 2 && samples[samples.size() - 2].state == state)
            samples.pop_back();
        return;
    }
    samples.push_back({at, state});
}

ContextState contextOf(Session& session) {
    const sim::World& world = session.world();
    ContextState state{world.gameKind(),
                       world.eventPresent(),
                       session.libraryOpen() ? PluginPhase::Released : PluginPhase::NotLoaded,
                       {0, 0},
                       {}};
    if (const std::optional<PluginView> plugin = session.pluginView()) {
        state.phase = plugin->runState == LoopState::Idle ? PluginPhase::Off : PluginPhase::On;
        state.range = plugin->boostRange;
        state.rangeSource = rangeVariableText(session.world());
    }
    return state;
}

CarState carStateOf(const sim::Car& car) {
    return {car.present, car.boost != nullptr, car.boost != nullptr ? car.boost->fill : 0.0f,
            car.hidden2, car.hiddenSelf};
}

}  // namespace

bool ContextState::rangeActive() const {
    return phase == PluginPhase::On && kind == sim::GameKind::OfflineMatch && eventPresent;
}

bool ContextState::operator==(const ContextState& other) const {
    const bool rangeMatters = phase == PluginPhase::Off || phase == PluginPhase::On;
    return kind == other.kind && eventPresent == other.eventPresent && phase == other.phase &&
           (!rangeMatters || (sameRange(range, other.range) && rangeSource == other.rangeSource));
}

bool CarState::operator==(const CarState& other) const {
    return present == other.present && hasBoost == other.hasBoost && sameBits(fill, other.fill) &&
           hidden2 == other.hidden2 && hiddenSelf == other.hiddenSelf;
}

TimelineRecorder::TimelineRecorder(std::string name) {
    run_.name = std::move(name);
}

void TimelineRecorder::settle(Session& session) {
    if (!unsettledInstant_)
        return;
    readContext(session, *unsettledInstant_);
    for (const int index : calledCars_)
        readCar(session, index, *unsettledInstant_);
    unsettledInstant_.reset();
    calledCars_.clear();
}

void TimelineRecorder::callObserved(Session& session, const sim::CallRecord& record) {
    // Of one instant only its last state shows, so the calls of an instant
    // are settled together, once the clock has moved on.
    if (record.at != unsettledInstant_) {
        settle(session);
        unsettledInstant_ = record.at;
    }
    // Only a call on a car can change that car; a call on its boost component
    // changes nothing the picture shows. A pass makes several calls on each
    // car in a row, and one reading is enough.
    if (record.target.kind == "car" &&
        (calledCars_.empty() || calledCars_.back() != record.target.index))
        calledCars_.push_back(record.target.index);
}

void TimelineRecorder::carChanged(int index) {
    changedCars_.push_back(index);
}

void TimelineRecorder::sampleNow(Session& session) {
    settle(session);
    const sim::Micros now = session.world().now();
    if (!started_) {
        started_ = true;
        start_ = now;
    }
    readContext(session, now);
    if (session.world().carsGeneration() != carsGeneration_) {
        readEveryCar(session, now);
    } else {
        for (const int index : changedCars_)
            readCar(session, index, now);
    }
    changedCars_.clear();
}

void TimelineRecorder::mark(sim::Micros at, std::string label) {
    run_.marks.push_back({at, std::move(label)});
}

RecordedRun TimelineRecorder::finish(Session& session) {
    sampleNow(session);
    run_.end = session.world().now();
    return std::move(run_);
}

void TimelineRecorder::readContext(Session& session, sim::Micros at) {
    append(run_.context, at, contextOf(session));
}

void TimelineRecorder::readCar(Session& session, int index, sim::Micros at) {
    sim::World& world = session.world();
    if (index < 0 || index >= carCount_)
        return;
    append(run_.cars[static_cast<std::size_t>(index)], at,
           std::optional(carStateOf(world.car(index))));
}

void TimelineRecorder::readEveryCar(Session& session, sim::Micros at) {
    sim::World& world = session.world();
    carsGeneration_ = world.carsGeneration();
    carCount_ = world.carCount();
    const auto count = static_cast<std::size_t>(carCount_);
    // A lane opened now was empty from the start of the run.
    while (run_.cars.size() < count)
        run_.cars.push_back({{start_, std::nullopt}});
    for (std::size_t index = 0; index < run_.cars.size(); ++index) {
        append(run_.cars[index], at,
               index < count ? std::optional(carStateOf(world.car(static_cast<int>(index))))
                             : std::nullopt);
    }
}

}  // namespace nimbrel_sim
