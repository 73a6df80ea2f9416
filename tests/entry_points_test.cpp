// getPlugin, deleteMe and the module's own handle to the plug-in object.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plugin.h"
#include "sim/world.h"

using BakkesMod::Plugin::BakkesModPlugin;

namespace {

// The tests share the module-wide pluginInstance, so each one ends with deleteMe, and the next
// starts with no object left over.
class EntryPoints : public ::testing::Test {
protected:
    void TearDown() override { deleteMe(); }

    // Goes through the handle to the shared_ptr and through that to the object. The reference owns
    // nothing, so it must not be used once the last shared_ptr has let go.
    static NimbrelPlugin& object(std::shared_ptr<BakkesModPlugin>* handle) {
        return static_cast<NimbrelPlugin&>(**handle);
    }
};

TEST_F(EntryPoints, GetPluginReturnsTheModulesOwnHandleAndMakesOneObject) {
    std::shared_ptr<BakkesModPlugin>* first = getPlugin();
    BakkesModPlugin* madeFirst = first->get();
    std::shared_ptr<BakkesModPlugin>* second = getPlugin();

    EXPECT_EQ(first, &pluginInstance);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->get(), madeFirst) << "no second object";
    // The handle is the address of pluginInstance itself, so handing it out twice adds no owner.
    EXPECT_EQ(pluginInstance.use_count(), 1);
}

TEST_F(EntryPoints, FreshObjectHasTheDefaults) {
    NimbrelPlugin& plugin = object(getPlugin());
    EXPECT_EQ(plugin.boostRange.lower, 0.75f);
    EXPECT_EQ(plugin.boostRange.upper, 1.0f);
    EXPECT_EQ(plugin.runState, Idle);
    EXPECT_EQ(plugin.hostCvarManager, nullptr);
    EXPECT_EQ(plugin.hostGameWrapper, nullptr);
}

TEST_F(EntryPoints, DeleteMeWithoutAnObjectDoesNothing) {
    deleteMe();
    deleteMe();
    EXPECT_EQ(pluginInstance, nullptr);
}

TEST_F(EntryPoints, DeleteMeTwiceAfterGetPluginDropsTheObjectOnce) {
    getPlugin();
    deleteMe();
    EXPECT_EQ(pluginInstance, nullptr);
    deleteMe();
    EXPECT_EQ(pluginInstance, nullptr);
}

TEST_F(EntryPoints, GetPluginAfterDeleteMeMakesAFreshObject) {
    NimbrelPlugin& old = object(getPlugin());
    old.parseBoostRange("(10,20)");
    // Percent became a fraction, 10 to 0.1. Without this change the default values checked below
    // would not tell a fresh object from the old one.
    ASSERT_EQ(old.boostRange.lower, 0.1f);
    deleteMe();

    NimbrelPlugin& fresh = object(getPlugin());
    EXPECT_EQ(fresh.boostRange.lower, 0.75f);
    EXPECT_EQ(fresh.boostRange.upper, 1.0f);
    EXPECT_EQ(fresh.runState, Idle);
}

TEST_F(EntryPoints, AHostCopyOfTheHandleKeepsTheObjectAfterDeleteMe) {
    // Copies the shared_ptr, not just its address, which makes a second owner. deleteMe then drops
    // the module's share and leaves a count of 1.
    std::shared_ptr<BakkesModPlugin> hostCopy = *getPlugin();
    deleteMe();
    EXPECT_EQ(pluginInstance, nullptr);
    EXPECT_EQ(hostCopy.use_count(), 1);
    static_cast<NimbrelPlugin&>(*hostCopy).parseBoostRange("50");
    EXPECT_EQ(static_cast<NimbrelPlugin&>(*hostCopy).boostRange.lower, 0.5f);
}

TEST_F(EntryPoints, ReleasingTheLastReferenceDestroysANimbrelPluginAndItsHandlesOnce) {
    // Both locals must outlive the plug-in's handles, as the deleters below write to the list.
    sim::World world;
    std::vector<std::string> released;
    {
        NimbrelPlugin& plugin = object(getPlugin());
        // The world's own handles, each under a count of its own, whose end
        // the test sees; the world still owns the handles themselves.
        plugin.hostCvarManager = {world.cvarManager().get(),
                                  [&](CVarManagerWrapper*) { released.push_back("cvar manager"); }};
        plugin.hostGameWrapper = {world.gameWrapper().get(),
                                  [&](GameWrapper*) { released.push_back("game wrapper"); }};
        plugin.setEnabled(true);
        ASSERT_EQ(world.pendingTimers(), 1u);
    }

    deleteMe();

    // The order counts as well as the names, and a handle released twice would show up as an extra
    // entry.
    EXPECT_EQ(released, (std::vector<std::string>{"game wrapper", "cvar manager"}));
    // Destroyed as a NimbrelPlugin, its own members went too: the pending tick
    // finds the object gone and does nothing.
    const std::uint64_t callsBefore = world.stats().totalCalls();
    world.advance(2'000'000);
    EXPECT_EQ(world.stats().totalCalls(), callsBefore);
    // Two simulated seconds bring the tick due. No timer left means that it ran out and set no
    // successor, and the unchanged call count that it never reached the host.
    EXPECT_EQ(world.pendingTimers(), 0u);
}

TEST(Descriptor, NamesThePluginAndPointsToBothEntryPoints) {
    EXPECT_EQ(exports.apiVersion, 95);
    EXPECT_STREQ(exports.className, "NimbrelPlugin");
    EXPECT_STREQ(exports.displayName, "Nimbrel plugin");
    EXPECT_STREQ(exports.version, "1.3");
    EXPECT_EQ(exports.typeFlags, 3);
    EXPECT_EQ(exports.createFn, &getPlugin);
    EXPECT_EQ(exports.releaseFn, &deleteMe);
    // Looks only for the file name, since the text may carry a directory in front of it.
    EXPECT_NE(std::string(exports.sourceFile).find("plugin.cpp"), std::string::npos);
}

}  // namespace
