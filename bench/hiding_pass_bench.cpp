// The hiding pass and the restore pass over N cars against their floors, the
// same SDK calls written out by hand. Each reports the SDK calls it makes per
// pass, which must agree with its floor's.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "allocation_counter.h"
#include "offline_match.h"
#include "sdk_floor.h"

namespace {

using nimbrel::bench::allocationCount;
using nimbrel::bench::OfflineMatch;

// Enough passes that a single allocation in a hundred passes would show.
constexpr int countedPasses = 100;

// Runs `pass` in the timed loop, after counting its SDK calls and allocations
// over countedPasses passes apart from it, so that neither figure depends on
// the iteration count or catches the benchmark library's own allocations.
template <class Pass>
void measurePass(benchmark::State& state, sim::World& world, Pass pass) {
    const std::uint64_t callsBefore = world.stats().totalCalls();
    const std::uint64_t allocationsBefore = allocationCount();
    for (int counted = 0; counted < countedPasses; ++counted)
        pass();
    const std::uint64_t calls = world.stats().totalCalls() - callsBefore;
    const std::uint64_t allocations = allocationCount() - allocationsBefore;
    // Setting a counter allocates: only after both figures are taken.
    state.counters["sdk_calls_per_pass"] = static_cast<double>(calls) / countedPasses;
    state.counters["allocs_per_pass"] = static_cast<double>(allocations) / countedPasses;

    for (auto _ : state)
        pass();

    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void HidingPass(benchmark::State& state) {
    OfflineMatch match(static_cast<int>(state.range(0)));
    NimbrelPlugin& plugin = match.plugin;
    measurePass(state, match.world, [&plugin] { plugin.applyBoostVisibility(); });
}

void SdkFloor(benchmark::State& state) {
    OfflineMatch match(static_cast<int>(state.range(0)));
    // What the plug-in holds as members, the floor gets once beforehand.
    GameWrapper& game = *match.world.gameWrapper();
    const BoostRange range = match.plugin.boostRange;
    measurePass(state, match.world,
                [&game, range] { nimbrel::bench::sdkFloorPass(game, range.lower, range.upper); });
}

// The pass that shows every car, which the tick after switching off runs:
// the plug-in's cars are hidden first, though the pass writes both flags of
// every car whatever they were.
void RestorePass(benchmark::State& state) {
    OfflineMatch match(static_cast<int>(state.range(0)));
    NimbrelPlugin& plugin = match.plugin;
    plugin.applyBoostVisibility();
    measurePass(state, match.world, [&plugin] { plugin.unhideAllCars(); });
}

void RestoreFloor(benchmark::State& state) {
    OfflineMatch match(static_cast<int>(state.range(0)));
    match.plugin.applyBoostVisibility();
    GameWrapper& game = *match.world.gameWrapper();
    measurePass(state, match.world, [&game] { nimbrel::bench::sdkFloorRestore(game); });
}

BENCHMARK(HidingPass)->Arg(1)->Arg(8)->Arg(64)->Arg(1024);
BENCHMARK(SdkFloor)->Arg(1)->Arg(8)->Arg(64)->Arg(1024);
BENCHMARK(RestorePass)->Arg(8)->Arg(1024);
BENCHMARK(RestoreFloor)->Arg(8)->Arg(1024);

}  // namespace
