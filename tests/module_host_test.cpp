// The host library on its own, below nimbrel-sim: the order of its calls into
// a module, and modules open side by side, each bound to its own entry points.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "bakkesmod/plugin/plugindescriptor.h"
#include "module_host/module_host.h"
#include "module_loader/module_library.h"
#include "plugin.h"
#include "sim/world.h"
#include "support/built_module.h"
#include "support/host_checks.h"

using BakkesMod::Plugin::CreatePluginFn;
using BakkesMod::Plugin::ReleasePluginFn;
using module_loader::asFunction;
using module_loader::ModuleLibrary;

namespace {

// A module that writes down every call the host makes into it
// (scenarios/modules/call_order_module.cpp).
const std::filesystem::path recordingModulePath =
    module_loader::programDirectory() / NIMBREL_CALL_ORDER_MODULE_FILE_NAME;

// The recording module's calls since this was made. The test holds the file
// open itself, so that what the module wrote down outlives the host's unload.
class RecordedCalls {
public:
    RecordedCalls()
        : module_(ModuleLibrary::open(recordingModulePath)),
          calls_(asFunction<Calls>(module_->find("recordedCalls"))),
          before_(std::string(calls_()).size()) {}
    std::string operator()() const {
        const std::string all = calls_();
        const std::size_t from = std::min(all.size(), before_ == 0 ? 0 : before_ + 1);
        return all.substr(from);
    }

private:
    using Calls = const char* (*)();
    std::unique_ptr<ModuleLibrary> module_;
    Calls calls_;
    std::size_t before_;
};

TEST(HostOrder, FillsTheHandlesBeforeOnLoadAndCallsOnUnloadBeforeDeleteMe) {
    const RecordedCalls recorded;
    sim::World world;
    {
        module_host::ModuleHost host(world);
        host.open(recordingModulePath);
        host.load();
        EXPECT_EQ(recorded(), "getPlugin constructed onLoad");
        host.release();
        // The host's own copy of the handle goes last: the object outlives
        // deleteMe.
        EXPECT_EQ(recorded(), "getPlugin constructed onLoad onUnload deleteMe destroyed");
        host.load();
        // Unloading a module whose object the host holds releases it first.
        host.unload();
    }
    EXPECT_EQ(recorded(),
              "getPlugin constructed onLoad onUnload deleteMe destroyed "
              "getPlugin constructed onLoad onUnload deleteMe destroyed");
    expectCleanHost(world);
}

// The entry points that a module file exports under their names.
struct EntryPoints {
    CreatePluginFn getPlugin;
    ReleasePluginFn deleteMe;
};

EntryPoints exportedBy(const std::filesystem::path& path) {
    const std::unique_ptr<ModuleLibrary> module = ModuleLibrary::open(path);
    return {asFunction<CreatePluginFn>(module->find("getPlugin")),
            asFunction<ReleasePluginFn>(module->find("deleteMe"))};
}

// A loader that lets the first module's symbols stand for the second's binds
// the second's descriptor to the first's entry points, whichever opens first.
class TwoModulesAtOnce : public ::testing::TestWithParam<bool> {};

TEST_P(TwoModulesAtOnce, EachDescriptorStaysBoundToItsOwnModulesEntryPoints) {
    const RecordedCalls recorded;
    sim::World world;
    {
        module_host::ModuleHost nimbrel(world);
        module_host::ModuleHost recording(world);
        if (GetParam()) {
            nimbrel.open(builtModulePath());
            recording.open(recordingModulePath);
        } else {
            recording.open(recordingModulePath);
            nimbrel.open(builtModulePath());
        }
        const EntryPoints nimbrelExports = exportedBy(builtModulePath());
        const EntryPoints recordingExports = exportedBy(recordingModulePath);
        EXPECT_EQ(nimbrel.descriptor().createFn, nimbrelExports.getPlugin);
        EXPECT_EQ(nimbrel.descriptor().releaseFn, nimbrelExports.deleteMe);
        EXPECT_EQ(recording.descriptor().createFn, recordingExports.getPlugin);
        EXPECT_EQ(recording.descriptor().releaseFn, recordingExports.deleteMe);
        EXPECT_NE(nimbrelExports.getPlugin, recordingExports.getPlugin);

        // Each load makes its own module's object.
        auto& plugin = static_cast<NimbrelPlugin&>(nimbrel.load());
        recording.load();
        EXPECT_EQ(recorded(), "getPlugin constructed onLoad");
        EXPECT_NE(recording.plugin(), &plugin);
        EXPECT_EQ(plugin.runState, Running);
        EXPECT_EQ(world.pendingTimers(), 1u) << "only Nimbrel's loop runs";
        nimbrel.unload();
        recording.unload();
    }
    expectCleanHost(world);
}

INSTANTIATE_TEST_SUITE_P(EitherFirst, TwoModulesAtOnce, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "NimbrelFirst" : "RecordingModuleFirst";
                         });

}  // namespace
