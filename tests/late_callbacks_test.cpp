// Callbacks the host still runs after the plug-in object is gone: a pending
// tick, or a change of either console variable.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "module_host/host_handles.h"
#include "plugin.h"
#include "sim/world.h"
#include "support/host_checks.h"

namespace {

// Only getPlugin makes an object, so no copy can carry a chain it cannot drive.
static_assert(!std::is_copy_constructible_v<NimbrelPlugin>);
static_assert(!std::is_move_constructible_v<NimbrelPlugin>);
static_assert(!std::is_copy_assignable_v<NimbrelPlugin>);
static_assert(!std::is_move_assignable_v<NimbrelPlugin>);

class LateCallbacks : public ::testing::Test {
protected:
    NimbrelPlugin& loadPlugin() {
        auto& plugin = static_cast<NimbrelPlugin&>(**getPlugin());
        module_host::attachHostHandles(world, plugin);
        plugin.onLoad();
        return plugin;
    }
    void TearDown() override {
        deleteMe();
        expectCleanHost(world);
    }

    sim::World world;
};

TEST_F(LateCallbacks, DoNothingAfterTheObjectIsReleased) {
    world.setGameKind(sim::GameKind::OfflineMatch);
    world.setCarCount(1);
    world.setBoostFill(0, 0.9f);
    NimbrelPlugin& plugin = loadPlugin();
    ASSERT_EQ(world.pendingTimers(), 1u);
    world.car(0).hidden2 = world.car(0).hiddenSelf = 0;

    plugin.onUnload();
    deleteMe();
    const std::uint64_t callsBefore = world.stats().totalCalls();

    world.advance(3'000'000);
    world.setCvar("nimbrel_boost_range", "(10,20)");
    world.setCvar("nimbrel_enabled", "0");
    world.setCvar("nimbrel_enabled", "1");

    EXPECT_EQ(world.stats().totalCalls(), callsBefore) << "no tick, no read, no timer";
    EXPECT_EQ(world.pendingTimers(), 0u);
    EXPECT_EQ(world.car(0).hidden2, 0u);
    EXPECT_EQ(world.stats().aliveWrappers(), 0);
}

TEST_F(LateCallbacks, AnOldChainNeverDrivesTheNextObject) {
    loadPlugin();
    deleteMe();
    NimbrelPlugin& fresh = loadPlugin();
    EXPECT_EQ(world.pendingTimers(), 2u) << "the old tick is still with the host";

    world.advance(1'000'000);
    EXPECT_EQ(world.pendingTimers(), 1u) << "the old tick ended its chain";
    const std::uint64_t ticks = world.stats().calls(sim::Call::SetTimeout);
    world.advance(5'000'000);
    EXPECT_EQ(world.stats().calls(sim::Call::SetTimeout) - ticks, 5u) << "one chain, once a second";

    world.setCvar("nimbrel_boost_range", "(10,20)");
    EXPECT_EQ(fresh.boostRange.lower, 0.1f) << "the new object's own callbacks work";
    world.setCvar("nimbrel_enabled", "0");
    EXPECT_EQ(fresh.runState, Stopping);
}

// A new object may well be built where the old one lay: the address alone
// cannot tell a late callback which object it was meant for.
TEST_F(LateCallbacks, AnOldChainNeverDrivesANewObjectAtTheSameAddress) {
    alignas(NimbrelPlugin) unsigned char storage[sizeof(NimbrelPlugin)];
    auto* first = new (storage) NimbrelPlugin;
    module_host::attachHostHandles(world, *first);
    first->setEnabled(true);
    first->~NimbrelPlugin();

    auto* second = new (storage) NimbrelPlugin;
    module_host::attachHostHandles(world, *second);
    const std::uint64_t callsBefore = world.stats().totalCalls();
    world.advance(3'000'000);

    EXPECT_EQ(world.stats().totalCalls(), callsBefore);
    EXPECT_EQ(second->runState, Idle);
    EXPECT_EQ(world.pendingTimers(), 0u);
    second->~NimbrelPlugin();
}

// Objects alive side by side, as when the host keeps its copy of an old
// handle while getPlugin makes a new object, destroyed in every order. After
// each destruction the late callbacks of every dead object must do nothing and
// those of every live object must still work.
class LateCallbacksInEveryDestructionOrder
    : public ::testing::TestWithParam<std::array<std::size_t, 3>> {
protected:
    static constexpr std::size_t objectCount = 3;

    LateCallbacksInEveryDestructionOrder() {
        // Kept in storage that outlives each object, so that a dead object's
        // memory still reads as it was: a guard that lost track of it would
        // let its callbacks through, and the counts below would show it.
        for (std::optional<NimbrelPlugin>& object : objects) {
            module_host::attachHostHandles(world, object.emplace());
            object->onLoad();
        }
    }

    std::size_t alive() const {
        return static_cast<std::size_t>(std::count_if(
            objects.begin(), objects.end(), [](const auto& object) { return object.has_value(); }));
    }

    // Calls of `call` while `deliver` runs.
    std::uint64_t callsDuring(sim::Call call, auto deliver) {
        const std::uint64_t before = world.stats().calls(call);
        deliver();
        return world.stats().calls(call) - before;
    }

    template <class Check>
    void forEachLiveObject(Check check) {
        for (std::optional<NimbrelPlugin>& object : objects) {
            if (object)
                check(*object);
        }
    }

    void expectOnlyTheLiveObjectsAnswer(int round) {
        const std::size_t live = alive();
        EXPECT_EQ(callsDuring(sim::Call::SetTimeout, [&] { world.advance(1'000'000); }), live)
            << "one chain for each live object";
        EXPECT_EQ(world.pendingTimers(), live);

        const float lower = static_cast<float>(10 * round) / 100.0f;
        const std::string range = "(" + std::to_string(10 * round) + ",90)";
        EXPECT_EQ(callsDuring(sim::Call::GetStringValue,
                              [&] { world.setCvar("nimbrel_boost_range", range); }),
                  live);
        forEachLiveObject(
            [&](NimbrelPlugin& object) { EXPECT_EQ(object.boostRange.lower, lower); });

        for (const std::pair<const char*, RunState>& switched :
             {std::pair{"0", Stopping}, std::pair{"1", Running}}) {
            EXPECT_EQ(callsDuring(sim::Call::GetBoolValue,
                                  [&] { world.setCvar("nimbrel_enabled", switched.first); }),
                      live);
            forEachLiveObject(
                [&](NimbrelPlugin& object) { EXPECT_EQ(object.runState, switched.second); });
        }
    }

    // Declared first: the world outlives the objects that point into it.
    sim::World world;
    std::array<std::optional<NimbrelPlugin>, objectCount> objects;
};

TEST_P(LateCallbacksInEveryDestructionOrder, ReachOnlyTheLiveObjects) {
    int round = 1;
    expectOnlyTheLiveObjectsAnswer(round);
    for (const std::size_t index : GetParam()) {
        SCOPED_TRACE("after destroying object " + std::to_string(index));
        objects[index].reset();
        expectOnlyTheLiveObjectsAnswer(++round);
    }
    EXPECT_EQ(world.pendingTimers(), 0u);
    expectCleanHost(world);
}

// Object 0 is the oldest.
INSTANTIATE_TEST_SUITE_P(
    Orders, LateCallbacksInEveryDestructionOrder,
    ::testing::Values(std::array<std::size_t, 3>{0, 1, 2}, std::array<std::size_t, 3>{0, 2, 1},
                      std::array<std::size_t, 3>{1, 0, 2}, std::array<std::size_t, 3>{1, 2, 0},
                      std::array<std::size_t, 3>{2, 0, 1}, std::array<std::size_t, 3>{2, 1, 0}),
    [](const auto& info) {
        std::string name = "Destroying";
        for (const std::size_t index : info.param)
            name += std::to_string(index);
        return name;
    });

}  // namespace
