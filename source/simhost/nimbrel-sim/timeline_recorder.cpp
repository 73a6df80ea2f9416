/*
 * Records a run as a list of dated states, adding a sample only when something changed.
 * callObserved notes the time of a module call, and settle later reads the state and stores it
 * under that time; commands are sampled by sampleNow. captureState reads the world and the plug-in
 * into a snapshot, and append decides whether the snapshot is new, replaces the last one or is
 * dropped. finish moves the run out, so it comes last.
 */
#include "timeline_recorder.h"

#include <bit>
#include <utility>

#include "host.h"

namespace nimbrel_sim {

// Comparing bits also makes 0.0 and -0.0 count as different fills.
bool CarState::operator==(const CarState& other) const {
    // Bitwise for the fill, so that a NaN fill equals itself.
    return present == other.present && hasBoost == other.hasBoost &&
           std::bit_cast<std::uint32_t>(fill) == std::bit_cast<std::uint32_t>(other.fill) &&
           hidden2 == other.hidden2 && hiddenSelf == other.hiddenSelf;
}

bool WorldState::rangeActive() const {
    return phase == PluginPhase::On && kind == sim::GameKind::OfflineMatch && eventPresent;
}

bool WorldState::operator==(const WorldState& other) const {
    // In the other phases captureState sets the range to zeros, which carry no meaning.
    const bool rangeMatters = phase == PluginPhase::Off || phase == PluginPhase::On;
    return kind == other.kind && eventPresent == other.eventPresent && phase == other.phase &&
           (!rangeMatters || (std::bit_cast<std::uint32_t>(range.lower) ==
                                  std::bit_cast<std::uint32_t>(other.range.lower) &&
                              std::bit_cast<std::uint32_t>(range.upper) ==
                                  std::bit_cast<std::uint32_t>(other.range.upper))) &&
           cars == other.cars;
}

void captureState(Host& host, WorldState& state) {
    sim::World& world = host.world();
    state.kind = world.gameKind();
    state.eventPresent = world.eventPresent();
    // Without a plug-in object the library alone decides the phase; the block below overrides this
    // when there is one.
    state.phase = host.libraryOpen() ? PluginPhase::Released : PluginPhase::NotLoaded;
    state.range = {0, 0};
    if (const std::optional<PluginView> plugin = host.pluginView()) {
        state.phase = plugin->runState == LoopState::Idle ? PluginPhase::Off : PluginPhase::On;
        state.range = plugin->boostRange;
    }
    state.cars.resize(static_cast<std::size_t>(world.carCount()));
    for (int index = 0; index < world.carCount(); ++index) {
        const sim::Car& car = world.car(index);
        // Every field is assigned, so nothing stale survives in the reused buffer. A car without
        // boost gets fill 0, which keeps its state equal from sample to sample.
        state.cars[static_cast<std::size_t>(index)] = {
            car.present, car.boost != nullptr, car.boost != nullptr ? car.boost->fill : 0.0f,
            car.hidden2, car.hiddenSelf};
    }
}

TimelineRecorder::TimelineRecorder(std::string name) {
    run_.name = std::move(name);
}

void TimelineRecorder::settle(Host& host) {
    if (!unsettledCallAt_)
        return;
    append(*unsettledCallAt_, host);
    unsettledCallAt_.reset();
}

// With calls at 10 and 20, the second call stores the present state under 10 and leaves 20
// waiting.
void TimelineRecorder::callObserved(Host& host, sim::Micros at) {
    settle(host);
    unsettledCallAt_ = at;
}

// A call still waiting takes the state under its own time, and the append at the present time then
// finds nothing new to keep.
void TimelineRecorder::sampleNow(Host& host) {
    settle(host);
    append(host.world().now(), host);
}

void TimelineRecorder::mark(sim::Micros at, std::string label) {
    run_.marks.push_back({at, std::move(label)});
}

RecordedRun TimelineRecorder::finish(Host& host) {
    sampleNow(host);
    run_.end = host.world().now();
    return std::move(run_);
}

void TimelineRecorder::append(sim::Micros at, Host& host) {
    // Most calls change nothing; the state is taken into a reused buffer and
    // kept only when it differs from the last sample.
    captureState(host, scratch_);
    if (!run_.samples.empty() && run_.samples.back().state == scratch_)
        return;
    if (!run_.samples.empty() && run_.samples.back().at == at) {
        // The list can then hold equal neighbours: A at 0, B at 5 and A again at 5 end as A at 0
        // and A at 5.
        run_.samples.back().state = scratch_;  // the later state of one instant wins
        return;
    }
    run_.samples.push_back({at, scratch_});
}

}  // namespace nimbrel_sim
