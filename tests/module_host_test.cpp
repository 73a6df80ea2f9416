// The host library on its own, below nimbrel-sim: the order of its calls into
// a module, modules open side by side, each bound to its own entry points, and
// the files it refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bakkesmod/plugin/plugindescriptor.h"
#include "module_host/module_host.h"
#include "module_loader/module_library.h"
#include "plugin.h"
#include "sim/world.h"
#include "support/built_module.h"
#include "support/host_checks.h"
#include "support/test_names.h"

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

// The message of the HostError that opening `path` with `host` throws; empty
// when it throws none.
std::string refusalOf(module_host::ModuleHost& host, const std::filesystem::path& path) {
    try {
        host.open(path);
    } catch (const module_host::HostError& error) {
        return error.what();
    }
    return {};
}

std::string refusalOf(const std::filesystem::path& path) {
    sim::World world;
    module_host::ModuleHost host(world);
    return refusalOf(host, path);
}

std::size_t occurrences(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// A module built against a later SDK, whose onLoad calls what this host's SDK
// lacks (scenarios/modules/later_sdk_call_module.cpp): refused before any of
// its code runs, naming the call, and not left loaded.
TEST(HostRefuses, AModuleThatImportsWhatTheSdkLacksNamingTheImport) {
    const std::filesystem::path later =
        module_loader::programDirectory() / NIMBREL_LATER_SDK_MODULE_FILE_NAME;
    const std::string refusal = refusalOf(later);
    EXPECT_NE(refusal.find("cannot load the module"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("_Z20sdkCallThisHostLacksv"), std::string::npos) << refusal;
    EXPECT_FALSE(ModuleLibrary::isLoaded(later));
}

// Another module while one is open, its object held and its timer pending:
// replacing it would close the code that both belong to.
TEST(HostRefuses, AnotherModuleWhileOneIsOpen) {
    sim::World world;
    {
        module_host::ModuleHost host(world);
        host.open(builtModulePath());
        host.load();
        const std::string refusal = refusalOf(host, recordingModulePath);
        EXPECT_NE(refusal.find("is open already"), std::string::npos) << refusal;
        EXPECT_FALSE(ModuleLibrary::isLoaded(recordingModulePath));
        EXPECT_EQ(host.descriptor().createFn, exportedBy(builtModulePath()).getPlugin);
        host.unload();
    }
    expectCleanHost(world);
}

// A file that cannot be opened as a module: none, or one whose bytes are no
// library.
struct Unopenable {
    const char* name;
    std::optional<std::string_view> content;
};

void PrintTo(const Unopenable& file, std::ostream* out) {
    *out << file.name;
}

class HostNamesAnUnopenableFile : public ::testing::TestWithParam<Unopenable> {};

// The host names the file; the platform's reason, which may start with the
// path or leave a place for it, must not name it again.
TEST_P(HostNamesAnUnopenableFile, OnceAndWithoutAPlaceHolder) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("nimbrel-unopenable-" + std::string(GetParam().name));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "unopenable-module.dll";
    if (GetParam().content)
        std::ofstream(file, std::ios::binary) << *GetParam().content;
    const std::string refusal = refusalOf(file);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(occurrences(refusal, "unopenable-module.dll"), 1u) << refusal;
    EXPECT_EQ(refusal.find('%'), std::string::npos) << refusal;
}

INSTANTIATE_TEST_SUITE_P(Files, HostNamesAnUnopenableFile,
                         ::testing::Values(Unopenable{"Missing", std::nullopt},
                                           Unopenable{"Empty", ""},
                                           Unopenable{"Text", "# a script, not a module\nload\n"},
                                           Unopenable{"ExecutableHeaderOnly", "MZ"}),
                         PrintedName{});

}  // namespace
