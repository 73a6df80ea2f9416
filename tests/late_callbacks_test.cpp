// Callbacks the host still runs after the plug-in object is gone: a pending
// tick, or a change of either console variable.

#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "plugin.h"
#include "sim/world.h"

namespace {

class LateCallbacks : public ::testing::Test {
protected:
    NimbrelPlugin& loadPlugin() {
        auto& plugin = static_cast<NimbrelPlugin&>(**getPlugin());
        plugin.hostCvarManager = world.cvarManager();
        plugin.hostGameWrapper = world.gameWrapper();
        plugin.onLoad();
        return plugin;
    }
    void TearDown() override { deleteMe(); }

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
    first->hostGameWrapper = world.gameWrapper();
    first->setEnabled(true);
    first->~NimbrelPlugin();

    auto* second = new (storage) NimbrelPlugin;
    second->hostGameWrapper = world.gameWrapper();
    const std::uint64_t callsBefore = world.stats().totalCalls();
    world.advance(3'000'000);

    EXPECT_EQ(world.stats().totalCalls(), callsBefore);
    EXPECT_EQ(second->runState, Idle);
    EXPECT_EQ(world.pendingTimers(), 0u);
    second->~NimbrelPlugin();
}

TEST_F(LateCallbacks, ACopyOfTheObjectDoesNotInheritItsChain) {
    world.setGameKind(sim::GameKind::OfflineMatch);
    auto original = std::make_unique<NimbrelPlugin>();
    original->hostGameWrapper = world.gameWrapper();
    original->setEnabled(true);
    NimbrelPlugin copy(*original);
    original.reset();

    const std::uint64_t callsBefore = world.stats().totalCalls();
    world.advance(1'000'000);
    EXPECT_EQ(world.stats().totalCalls(), callsBefore) << "the chain belonged to the original";
}

}  // namespace
