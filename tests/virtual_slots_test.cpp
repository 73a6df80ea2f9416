// The plug-in object's two virtual slots, seen as a host compiled on its own
// sees them: by number, in the object's virtual table, and in the exported
// virtual table of the base class against its members found by name. A header
// that declared onLoad and onUnload in the other order would still compile
// everywhere here, since every party here shares it; these tests would not
// pass.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

#include "bakkesmod/plugin/bakkesmodplugin.h"
#include "module_host/host_handles.h"
#include "module_host/module_host.h"
#include "module_loader/module_library.h"
#include "sim/world.h"
#include "support/built_module.h"
#include "support/host_checks.h"

using BakkesMod::Plugin::BakkesModPlugin;
using module_loader::ModuleLibrary;

namespace {

constexpr std::size_t onLoadSlot = 0;
constexpr std::size_t onUnloadSlot = 1;

// The base class's members under the names the module exports them by.
#if defined(_MSC_VER)
constexpr const char* onLoadName = "?onLoad@BakkesModPlugin@Plugin@BakkesMod@@UEAAXXZ";
constexpr const char* onUnloadName = "?onUnload@BakkesModPlugin@Plugin@BakkesMod@@UEAAXXZ";
constexpr const char* virtualTableName = "??_7BakkesModPlugin@Plugin@BakkesMod@@6B@";
// The table's symbol is its first slot.
constexpr std::size_t slotsInTable = 0;
#else
constexpr const char* onLoadName = "_ZN9BakkesMod6Plugin15BakkesModPlugin6onLoadEv";
constexpr const char* onUnloadName = "_ZN9BakkesMod6Plugin15BakkesModPlugin8onUnloadEv";
constexpr const char* virtualTableName = "_ZTVN9BakkesMod6Plugin15BakkesModPluginE";
// The table's symbol starts with the offset to the top of the object and the
// type information; the slots follow.
constexpr std::size_t slotsInTable = 2;
#endif

void* slotOf(const BakkesModPlugin& object, std::size_t slot) {
    void* const* table = *reinterpret_cast<void* const* const*>(&object);
    return table[slot];
}

// Calls a slot as a host does that knows only its number: with the object as
// its one argument, which is how both platforms pass `this`.
#if defined(__clang__)
[[clang::no_sanitize("function")]]
#endif
void callSlot(BakkesModPlugin& object, std::size_t slot) {
    using Slot = void (*)(BakkesModPlugin*);
    module_loader::asFunction<Slot>(slotOf(object, slot))(&object);
}

class VirtualSlots : public ::testing::Test {
protected:
    VirtualSlots() {
        host.open(builtModulePath());
        object = host.descriptor().createFn()->get();
    }
    void TearDown() override {
        host.unload();
        expectCleanHost(world);
    }

    sim::World world;
    module_host::ModuleHost host{world};
    BakkesModPlugin* object = nullptr;
};

TEST_F(VirtualSlots, SlotOneIsOnUnloadWhichNeedsNoHandles) {
    ASSERT_EQ(object->hostCvarManager, nullptr);
    ASSERT_EQ(object->hostGameWrapper, nullptr);
    callSlot(*object, onUnloadSlot);
    EXPECT_EQ(world.stats().totalCalls(), 0u);
    EXPECT_TRUE(world.cvarNames().empty());
}

TEST_F(VirtualSlots, SlotZeroIsOnLoadWhichRegistersBothVariables) {
    module_host::attachHostHandles(world, *object);
    {
        // What the module registers is its own, so that unloading drops it.
        sim::World::OwnerScope module(world, host.owner());
        callSlot(*object, onLoadSlot);
    }
    const sim::CVar* range = world.findCvar("nimbrel_boost_range");
    const sim::CVar* enabled = world.findCvar("nimbrel_enabled");
    ASSERT_NE(range, nullptr);
    ASSERT_NE(enabled, nullptr);
    EXPECT_TRUE(range->registered);
    EXPECT_TRUE(enabled->registered);
    EXPECT_EQ(range->hooks.size(), 1u);
    EXPECT_EQ(enabled->hooks.size(), 1u);
    EXPECT_EQ(world.pendingTimers(), 1u) << "enabled by default, the loop runs";
}

TEST_F(VirtualSlots, TheExportedBaseTableHoldsOnLoadThenOnUnload) {
    const std::unique_ptr<ModuleLibrary> module = ModuleLibrary::open(builtModulePath());
    void* onLoad = module->find(onLoadName);
    void* onUnload = module->find(onUnloadName);
    const auto* table = static_cast<void* const*>(module->find(virtualTableName));
    ASSERT_NE(onLoad, nullptr);
    ASSERT_NE(onUnload, nullptr);
    ASSERT_NE(table, nullptr);
    // Folded into one function, the two would pass the checks below in
    // either order.
    ASSERT_NE(onLoad, onUnload) << "each member is a function of its own";
    EXPECT_EQ(table[slotsInTable + onLoadSlot], onLoad);
    EXPECT_EQ(table[slotsInTable + onUnloadSlot], onUnload);
}

}  // namespace
