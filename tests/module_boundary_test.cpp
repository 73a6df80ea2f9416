// The module file as a host sees it: symbols found by name, the descriptor
// read as raw bytes, and the object made and released through the entry
// points. This program does not link the plug-in's code; it only loads it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "bakkesmod/plugin/bakkesmodplugin.h"
#include "module_host/module_host.h"
#include "module_loader/module_library.h"
#include "plugin.h"
#include "sim/world.h"
#include "support/built_module.h"
#include "support/host_checks.h"

using BakkesMod::Plugin::BakkesModPlugin;
using CreateFn = BakkesMod::Plugin::CreatePluginFn;
using ReleaseFn = BakkesMod::Plugin::ReleasePluginFn;
using module_loader::ModuleLibrary;

namespace {

template <class T>
T readAt(const unsigned char* record, std::size_t offset) {
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

std::string textAt(const unsigned char* record, std::size_t offset) {
    return readAt<const char*>(record, offset);
}

// The module opened by the host, which found `exports`, `getPlugin` and
// `deleteMe` by name and checked that the descriptor points at both; the
// tests call the entry points through it.
class ModuleBoundary : public ::testing::Test {
protected:
    ModuleBoundary() {
        host.open(builtModulePath());
        getPlugin = host.descriptor().createFn;
        deleteMe = host.descriptor().releaseFn;
    }
    void TearDown() override {
        deleteMe();
        expectCleanHost(world);
    }

    sim::World world;
    module_host::ModuleHost host{world};
    CreateFn getPlugin = nullptr;
    ReleaseFn deleteMe = nullptr;
};

TEST_F(ModuleBoundary, ExportsTheDescriptorAsSixtyFourLittleEndianBytes) {
    const auto* record = reinterpret_cast<const unsigned char*>(&host.descriptor());

    const unsigned char apiVersion[4] = {95, 0, 0, 0};
    const unsigned char typeFlags[4] = {3, 0, 0, 0};
    const unsigned char zero[4] = {0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(record + 0, apiVersion, 4), 0);
    EXPECT_EQ(std::memcmp(record + 4, zero, 4), 0) << "padding";
    // Relative to the project's root, wherever the checkout was built; MSVC
    // writes the platform's separator.
    std::string sourceFile = textAt(record, 8);
    std::replace(sourceFile.begin(), sourceFile.end(), '\\', '/');
    EXPECT_EQ(sourceFile, "source/NimbrelPlugin/plugin.cpp");
    EXPECT_EQ(textAt(record, 16), "NimbrelPlugin");
    EXPECT_EQ(textAt(record, 24), "Nimbrel plugin");
    EXPECT_EQ(textAt(record, 32), "1.3");
    EXPECT_EQ(std::memcmp(record + 40, typeFlags, 4), 0);
    EXPECT_EQ(std::memcmp(record + 44, zero, 4), 0) << "padding";
    EXPECT_EQ(readAt<CreateFn>(record, 48), getPlugin);
    EXPECT_EQ(readAt<ReleaseFn>(record, 56), deleteMe);
}

TEST_F(ModuleBoundary, DeleteMeBeforeAnyGetPluginAndTwiceDoesNothing) {
    deleteMe();
    deleteMe();
    std::shared_ptr<BakkesModPlugin>* handle = getPlugin();
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(handle->get(), nullptr);
}

TEST_F(ModuleBoundary, GetPluginTwiceGivesTheSameHandleAndObject) {
    std::shared_ptr<BakkesModPlugin>* first = getPlugin();
    BakkesModPlugin* object = first->get();
    std::shared_ptr<BakkesModPlugin>* second = getPlugin();
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->get(), object);
    EXPECT_EQ(second->use_count(), 1);
}

TEST_F(ModuleBoundary, AHostCopyOfTheHandleOutlivesTheModulesOwn) {
    std::shared_ptr<BakkesModPlugin>* instance = getPlugin();
    std::shared_ptr<BakkesModPlugin> hostCopy = *instance;
    EXPECT_EQ(hostCopy.use_count(), 2);

    deleteMe();
    EXPECT_EQ(*instance, nullptr);
    EXPECT_EQ(hostCopy.use_count(), 1);
}

TEST_F(ModuleBoundary, KeepsItsOwnHandleAndClassInside) {
    const std::unique_ptr<ModuleLibrary> module = ModuleLibrary::open(builtModulePath());
    EXPECT_EQ(module->find("pluginInstance"), nullptr);
    EXPECT_EQ(module->find("_ZN13NimbrelPlugin6onLoadEv"), nullptr);
}

// The host names the file in its message; the loader gives the reason.
TEST(ModuleLoading, RefusesAFileItCannotLoad) {
    const std::filesystem::path missing = module_loader::programDirectory() / "NoSuchModule.bin";
    EXPECT_THROW(ModuleLibrary::open(missing), std::runtime_error);
    sim::World world;
    module_host::ModuleHost host(world);
    EXPECT_THROW(host.open(missing), module_host::HostError);
    EXPECT_FALSE(host.isOpen());
}

TEST_F(ModuleBoundary, LoadsThroughTheBaseClassAndMakesAFreshObjectAfterRelease) {
    BakkesModPlugin& plugin = host.load();
    std::shared_ptr<BakkesModPlugin>* instance = getPlugin();
    ASSERT_EQ(instance->get(), &plugin) << "the object the host loaded is the module's own";
    EXPECT_EQ(world.pendingTimers(), 1u) << "enabled by default, so the loop runs";
    world.setCvar("nimbrel_boost_range", "(10,20)");
    EXPECT_EQ(static_cast<NimbrelPlugin&>(plugin).boostRange.lower, 0.1f);
    host.release();
    EXPECT_EQ(*instance, nullptr) << "deleteMe dropped the module's own handle";
    const std::uint64_t callsBefore = world.stats().totalCalls();
    world.advance(2'000'000);
    EXPECT_EQ(world.stats().totalCalls(), callsBefore) << "the released object's tick is inert";

    auto& fresh = static_cast<NimbrelPlugin&>(**getPlugin());
    EXPECT_EQ(fresh.boostRange.lower, 0.75f);
    EXPECT_EQ(fresh.boostRange.upper, 1.0f);
    EXPECT_EQ(fresh.runState, Idle);
    EXPECT_EQ(fresh.hostGameWrapper, nullptr);
    EXPECT_EQ(world.stats().aliveWrappers(), 0);
}

}  // namespace
