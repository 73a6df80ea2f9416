// One whole tick inside an offline match, as the host runs it: the world's
// clock reaches the pending timer, whose callback runs the tick, which runs
// the hiding pass and schedules the next tick. Each iteration advances the
// clock by one tick period, so exactly one tick runs and one stays pending.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "allocation_counter.h"
#include "offline_match.h"
#include "sdk_floor.h"

namespace {

using nimbrel::bench::allocationCount;
using nimbrel::bench::FloorTicker;
using nimbrel::bench::OfflineMatch;

const sim::Micros tickPeriod = sim::World::delayToMicros(NimbrelPlugin::inMatchTickDelay);

// Enough ticks that even one allocation in the whole count shows as 0.0001.
constexpr int countedTicks = 10'000;

// Allocations per tick while the chain pending in `world` runs countedTicks
// ticks. Counted apart from the timed loop, so that the figure does not
// depend on how many iterations the timing takes.
double allocationsPerTick(sim::World& world) {
    const std::uint64_t before = allocationCount();
    for (int tick = 0; tick < countedTicks; ++tick)
        world.advance(tickPeriod);
    return static_cast<double>(allocationCount() - before) / countedTicks;
}

// The world's storage for the one pending timer is set aside before the
// first tick, so that what remains is what the scheduling code allocates.
void reserveTimerStorage(sim::World& world) {
    world.reserveTimers(1);
}

// The SDK's share of a tick: the same SDK calls in the same kind of world,
// made by the floor tick.
double sdkAllocationsPerTick(int cars) {
    OfflineMatch match(cars);
    reserveTimerStorage(match.world);
    const BoostRange range = match.plugin.boostRange;
    FloorTicker floor(*match.world.gameWrapper(), range.lower, range.upper);
    floor.tick();
    return allocationsPerTick(match.world);
}

void expectOnePendingTick(benchmark::State& state, const sim::World& world) {
    if (world.pendingTimers() != 1)
        state.SkipWithError("ticks piled up or the chain ended");
}

void Tick(benchmark::State& state) {
    const auto cars = static_cast<int>(state.range(0));
    const double sdkShare = sdkAllocationsPerTick(cars);

    OfflineMatch match(cars);
    reserveTimerStorage(match.world);
    match.plugin.setEnabled(true);  // runs the first tick at once, which schedules the next
    const double whole = allocationsPerTick(match.world);

    for (auto _ : state)
        match.world.advance(tickPeriod);

    expectOnePendingTick(state, match.world);
    state.counters["allocs_per_tick"] = whole;
    state.counters["sdk_allocs_per_tick"] = sdkShare;
    state.counters["plugin_allocs_per_tick"] = whole - sdkShare;
}

void TickFloor(benchmark::State& state) {
    const auto cars = static_cast<int>(state.range(0));
    OfflineMatch match(cars);
    reserveTimerStorage(match.world);
    const BoostRange range = match.plugin.boostRange;
    FloorTicker floor(*match.world.gameWrapper(), range.lower, range.upper);
    floor.tick();
    const double whole = allocationsPerTick(match.world);

    for (auto _ : state)
        match.world.advance(tickPeriod);

    expectOnePendingTick(state, match.world);
    state.counters["allocs_per_tick"] = whole;
}

BENCHMARK(Tick)->Arg(8);
BENCHMARK(TickFloor)->Arg(8);

}  // namespace
