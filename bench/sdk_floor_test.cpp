// The floors that the benchmarks measure the plug-in against must make the
// plug-in's SDK calls, in its order and with its arguments, and nothing else:
// a floor that skipped a call would flatter it, one with an extra call would
// hide what the plug-in adds.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "sdk_floor.h"
#include "support/plugin_fixture.h"
#include "support/test_names.h"

namespace {

using nimbrel::bench::FloorTicker;
using nimbrel::bench::sdkFloorPass;
using nimbrel::bench::sdkFloorRestore;

class SdkFloorTest : public PluginFixture {
protected:
    // Every kind of car the pass meets: fills inside, outside and on the
    // bound, a NaN fill, a car without a boost component and a null car.
    void mixedOfflineMatch() {
        offlineMatchWithFills(
            {0.9f, 0.3f, 0.75f, std::numeric_limits<float>::quiet_NaN(), 0.8f, 0.8f});
        world.removeBoost(4);
        world.car(5).present = false;
    }

    // Flags a pass never writes, so that both runs start from the same state
    // and any car a run leaves alone shows it.
    void markEveryCar() {
        for (int car = 0; car < world.carCount(); ++car) {
            world.car(car).hidden2 = world.car(car).hiddenSelf = 7;
        }
    }

    std::vector<std::pair<std::uint32_t, std::uint32_t>> everyCarsFlags() {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> all;
        all.reserve(static_cast<std::size_t>(world.carCount()));
        for (int car = 0; car < world.carCount(); ++car)
            all.push_back(flags(car));
        return all;
    }

    struct Run {
        std::vector<std::string> trace;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> flags;
    };

    template <class Action>
    Run run(Action action) {
        markEveryCar();
        calls.clear();
        action();
        return {trace(), everyCarsFlags()};
    }
};

TEST_F(SdkFloorTest, PassMakesThePluginsCallsAndLeavesTheSameFlags) {
    mixedOfflineMatch();
    plugin.boostRange = {0.5f, 0.75f};

    const Run pass = run([&] { plugin.applyBoostVisibility(); });
    const Run floor = run([&] { sdkFloorPass(*world.gameWrapper(), 0.5f, 0.75f); });

    EXPECT_EQ(floor.trace, pass.trace);
    EXPECT_EQ(floor.flags, pass.flags);
}

TEST_F(SdkFloorTest, PassWithoutAnEventMakesThePluginsCalls) {
    mixedOfflineMatch();
    world.setEventPresent(false);

    const Run pass = run([&] { plugin.applyBoostVisibility(); });
    const Run floor = run([&] { sdkFloorPass(*world.gameWrapper(), 0.75f, 1.0f); });

    EXPECT_EQ(floor.trace, pass.trace);
}

class SdkFloorTickTest : public SdkFloorTest,
                         public ::testing::WithParamInterface<sim::GameKind> {};

// The restore pass asks its own questions of the context, and touches no car
// outside an offline match.
class SdkFloorRestoreTest : public SdkFloorTest,
                            public ::testing::WithParamInterface<sim::GameKind> {};

TEST_P(SdkFloorRestoreTest, RestoreMakesThePluginsCallsAndLeavesTheSameFlags) {
    mixedOfflineMatch();
    world.setGameKind(GetParam());

    const Run restore = run([&] { plugin.unhideAllCars(); });
    const Run floor = run([&] { sdkFloorRestore(*world.gameWrapper()); });

    EXPECT_EQ(floor.trace, restore.trace);
    EXPECT_EQ(floor.flags, restore.flags);
}

TEST_F(SdkFloorTest, RestoreWithoutAnEventMakesThePluginsCalls) {
    mixedOfflineMatch();
    world.setEventPresent(false);

    const Run restore = run([&] { plugin.unhideAllCars(); });
    const Run floor = run([&] { sdkFloorRestore(*world.gameWrapper()); });

    EXPECT_EQ(floor.trace, restore.trace);
}

TEST_P(SdkFloorTickTest, TickMakesThePluginsCallsWithItsDelays) {
    mixedOfflineMatch();
    world.setGameKind(GetParam());
    FloorTicker floorTicker(*world.gameWrapper(), 0.75f, 1.0f);

    // Enabling runs the plug-in's first tick at once and makes no call of its own.
    const Run tick = run([&] { plugin.setEnabled(true); });
    const Run floor = run([&] { floorTicker.tick(); });

    EXPECT_EQ(floor.trace, tick.trace);
    EXPECT_EQ(floor.flags, tick.flags);
}

const auto inAndOutOfAnOfflineMatch =
    ::testing::Values(sim::GameKind::OfflineMatch, sim::GameKind::Freeplay, sim::GameKind::None);
INSTANTIATE_TEST_SUITE_P(InAndOutOfAnOfflineMatch, SdkFloorRestoreTest, inAndOutOfAnOfflineMatch,
                         PrintedName());
INSTANTIATE_TEST_SUITE_P(InAndOutOfAnOfflineMatch, SdkFloorTickTest, inAndOutOfAnOfflineMatch,
                         PrintedName());

}  // namespace
