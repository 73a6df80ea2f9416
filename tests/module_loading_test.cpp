// The built module as the host meets it: loaded from its file, its
// descriptor and entry points found by name, its plug-in object created and
// released across the module boundary.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "bakkesmod/plugin/plugindescriptor.h"
#include "support/module_library.h"

using BakkesMod::Plugin::BakkesModPlugin;
using BakkesMod::Plugin::CreatePluginFn;
using BakkesMod::Plugin::PluginDescriptor;
using BakkesMod::Plugin::ReleasePluginFn;
using testsupport::ModuleLibrary;

namespace {

std::filesystem::path builtModule() {
    return testsupport::programDirectory() / NIMBREL_MODULE_FILE_NAME;
}

TEST(ModuleLoading, FindsTheDescriptorAndBothEntryPointsByName) {
    const ModuleLibrary module(builtModule());

    const auto* descriptor = static_cast<const PluginDescriptor*>(module.data("exports"));
    const auto create = module.function<CreatePluginFn>("getPlugin");
    const auto release = module.function<ReleasePluginFn>("deleteMe");
    ASSERT_NE(descriptor, nullptr);
    ASSERT_NE(create, nullptr);
    ASSERT_NE(release, nullptr);

    // The descriptor points into the same module as the names do.
    EXPECT_EQ(descriptor->createFn, create);
    EXPECT_EQ(descriptor->releaseFn, release);
    EXPECT_STREQ(descriptor->className, "NimbrelPlugin");
}

TEST(ModuleLoading, CreatesAndReleasesThePluginObjectAcrossTheBoundary) {
    const ModuleLibrary module(builtModule());
    const auto create = module.function<CreatePluginFn>("getPlugin");
    const auto release = module.function<ReleasePluginFn>("deleteMe");
    ASSERT_NE(create, nullptr);
    ASSERT_NE(release, nullptr);

    std::shared_ptr<BakkesModPlugin>* instance = create();
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(*instance, nullptr);
    // The host keeps a copy of the handle; the object outlives the module's own.
    std::shared_ptr<BakkesModPlugin> hostCopy = *instance;
    EXPECT_EQ(hostCopy.use_count(), 2);

    release();
    EXPECT_EQ(*instance, nullptr);
    EXPECT_EQ(hostCopy.use_count(), 1);
}

TEST(ModuleLoading, FindsNoSymbolTheModuleDoesNotExport) {
    const ModuleLibrary module(builtModule());
    // The module's own handle and its own class stay inside it.
    EXPECT_EQ(module.data("pluginInstance"), nullptr);
    EXPECT_EQ(module.function<void (*)()>("_ZN13NimbrelPlugin6onLoadEv"), nullptr);
}

TEST(ModuleLoading, NamesTheFileItCannotLoad) {
    const std::filesystem::path missing = testsupport::programDirectory() / "NoSuchModule.bin";
    try {
        ModuleLibrary module(missing);
        FAIL() << "loaded " << missing;
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("NoSuchModule.bin"), std::string::npos)
            << error.what();
    }
}

}  // namespace
