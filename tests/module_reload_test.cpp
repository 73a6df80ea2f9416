// The module loaded from its file and unloaded again, many times over. Each
// cycle must leave nothing behind: no memory, no wrapper value, no pending
// timer, and no mapping of the file, so that the next load starts the
// module's globals afresh.

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <string>

#include "module_host/host_handles.h"
#include "module_host/module_host.h"
#include "module_loader/module_library.h"
#include "sim/world.h"
#include "support/built_module.h"
#include "support/host_checks.h"
#include "support/mapped_file.h"
#include "support/process_memory.h"

namespace {

const std::filesystem::path modulePath = builtModulePath();

constexpr int cycles = 1000;
// The first cycles fill the allocator's caches and the loader's tables; growth
// is measured from here on.
constexpr int warmUpCycles = 100;

// An offline match with a car inside the default range and a car inside only
// the range "(40,60)".
class ModuleReload : public ::testing::Test {
protected:
    ModuleReload() {
        world.setGameKind(sim::GameKind::OfflineMatch);
        world.setCarCount(2);
        world.setBoostFill(0, 0.9f);
        world.setBoostFill(1, 0.5f);
    }

    bool isHidden(int car) { return world.car(car).hidden2 == 1 && world.car(car).hiddenSelf == 1; }
    bool isShown(int car) { return world.car(car).hidden2 == 0 && world.car(car).hiddenSelf == 0; }
    long handleUsers() const { return world.gameWrapper().use_count() - 1; }  // less this copy

    // Load, let the loop run, change both variables, release with a tick
    // pending, deliver the late tick and late changes, unload.
    void cycle() {
        // The host keeps the variables across loads; each load starts from
        // their defaults.
        world.setCvar("nimbrel_enabled", "1");
        world.setCvar("nimbrel_boost_range", "(75,100)");
        const long usersBefore = handleUsers();

        module_host::ModuleHost host(world);
        host.open(modulePath);
        host.load();
        ASSERT_EQ(handleUsers(), usersBefore + 1) << "one plug-in object holds the handles";
        ASSERT_EQ(world.pendingTimers(), 1u) << "enabled at load, the loop runs";

        world.advance(1'000'000);
        ASSERT_TRUE(isHidden(0));
        ASSERT_TRUE(isShown(1));

        world.setCvar("nimbrel_boost_range", "(40,60)");
        world.advance(100'000);
        ASSERT_TRUE(isShown(0));
        ASSERT_TRUE(isHidden(1));

        world.setCvar("nimbrel_enabled", "0");
        world.advance(100'000);
        ASSERT_TRUE(isShown(1)) << "the last tick shows every car";
        ASSERT_EQ(world.pendingTimers(), 0u);
        world.setCvar("nimbrel_enabled", "1");
        ASSERT_TRUE(isHidden(1));
        ASSERT_EQ(world.pendingTimers(), 1u);

        host.release();
        ASSERT_EQ(handleUsers(), usersBefore) << "releasing destroyed the object";
        ASSERT_EQ(world.pendingTimers(), 1u) << "the host still holds its tick";

        // Late calls reach the module's callbacks and must do nothing: this
        // range would hide car 0, switching off would show car 1 at the tick.
        world.setCvar("nimbrel_boost_range", "(0,100)");
        world.setCvar("nimbrel_enabled", "0");
        world.advance(1'000'000);
        ASSERT_EQ(world.pendingTimers(), 0u) << "the late tick schedules nothing";
        ASSERT_TRUE(isShown(0));
        ASSERT_TRUE(isHidden(1));

        host.unload();
        ASSERT_FALSE(module_loader::ModuleLibrary::isLoaded(modulePath))
            << "the loader still holds the module";
        ASSERT_FALSE(isFileMapped(modulePath)) << "the module is still mapped";
        ASSERT_EQ(world.stats().aliveWrappers(), 0);
        ASSERT_TRUE(world.faults().empty()) << sim::formatFault(world.faults().front());
    }

    sim::World world;
};

TEST_F(ModuleReload, AThousandCyclesLeaveNothingBehind) {
    ProcessMemory::keepSmallPages();
    ProcessMemory afterWarmUp;
    for (int index = 0; index < cycles; ++index) {
        cycle();
        if (HasFatalFailure()) {
            ADD_FAILURE() << "in cycle " << index + 1;
            return;
        }
        if (index + 1 == warmUpCycles)
            afterWarmUp = ProcessMemory::now();
    }
    const ProcessMemory growth = ProcessMemory::now() - afterWarmUp;

    constexpr std::int64_t measuredCycles = cycles - warmUpCycles;
    std::cout << "Module reload: " << cycles << " cycles; growth over the last " << measuredCycles
              << ": " << growth << "\n";
#if defined(NIMBREL_ADDRESS_SANITIZER)
    // The sanitizer adds an exit function of its own to the C library's list
    // after each one that a module registers, and the list reclaims entries
    // only at its end: every load leaves its registrations' slots behind, in
    // blocks of 32 slots of 1040 bytes. The module registers two destructors
    // (its pattern and its instance handle), four slots a load; this allows
    // eight. LeakSanitizer below finds what is lost for real.
    constexpr std::int64_t exitListBlock = 1040;
    constexpr std::int64_t heapAllowance = measuredCycles * 8 * exitListBlock / 32 + exitListBlock;
    EXPECT_LE(growth.heapBytes, heapAllowance);
    // The kernel's figures are left unchecked here: the sanitizer keeps a
    // record of every load's globals for good, and its quarantine cycles freed
    // blocks through fresh pages.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "LeakSanitizer found leaks";
#else
    // One byte a cycle would show as a growth of 900 bytes: the heap must not
    // grow at all.
    EXPECT_LE(growth.heapBytes, 0);
#if defined(_WIN32)
    // Private bytes count whole pages, and a Windows heap gives freed pages
    // back only once it holds 64 KiB of them (its default decommit
    // threshold), so they get that much slack. Under Wine they grew by 0
    // bytes in every run; for scale, the module adds 2.3 MB to them while it
    // is loaded, as Wine copies its image into private pages.
    EXPECT_LE(growth.privateBytes, 64 * 1024);
#else
    // The kernel's figures move by whole pages as the allocator and the
    // loader come and go, so they get a few pages of slack, far below one
    // mapping of the module a cycle.
    EXPECT_LE(growth.residentBytes, 64 * 1024);
    EXPECT_LE(growth.mappedBytes, 64 * 1024);
#endif
#endif
}

// A host that never called deleteMe, and kept no copy of the handle: the
// module's own handle releases the object, and with it both host handles,
// when the module goes.
TEST_F(ModuleReload, UnloadingWithoutDeleteMeDestroysTheObjectWithTheModule) {
    const long usersBefore = handleUsers();
    module_host::ModuleHost host(world);
    host.open(modulePath);
    module_host::attachHostHandles(world, **host.descriptor().createFn());
    ASSERT_EQ(handleUsers(), usersBefore + 1);
    EXPECT_TRUE(module_loader::ModuleLibrary::isLoaded(modulePath))
        << "the probes see an open module";
    EXPECT_TRUE(isFileMapped(modulePath));
    host.unload();
    EXPECT_EQ(handleUsers(), usersBefore) << "the module's globals died with it";
    EXPECT_FALSE(isFileMapped(modulePath));
    expectCleanHost(world);
}

}  // namespace
