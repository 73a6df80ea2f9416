#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

#include "bakkesmod/plugin/bakkesmodplugin.h"
#include "bakkesmod/plugin/plugindescriptor.h"
#include "module_loader/module_library.h"
#include "plugin.h"
#include "sim/world.h"

namespace nimbrel_sim {

// What the host sees of the plug-in object it holds.
struct PluginView {
    RunState runState;
    BoostRange boostRange;
};

// What the host refuses to do, with the reason.
class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The host side of one session: the simulated game, the module's library and
// the plug-in object, driven through the module's exported entry points the
// way the game's host drives them.
class Host {
public:
    explicit Host(std::filesystem::path defaultModule);
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    // Unloads whatever is still loaded, so that nothing of the module outlives
    // the session.
    ~Host();

    sim::World& world() { return world_; }
    const sim::World& world() const { return world_; }

    // Opens the library unless it is open, checks its descriptor, creates the
    // plug-in object, fills its host handles and calls onLoad.
    void load(const std::optional<std::filesystem::path>& path);
    // onUnload, deleteMe, then the host drops its copy of the handle.
    void release();
    // release if need be, drops the module's timers and change callbacks, then
    // closes the library.
    void unload();

    bool libraryOpen() const { return library_ != nullptr; }
    bool holdsPlugin() const { return plugin_ != nullptr; }
    // The loop state and range of the object the host holds, read as the
    // class its descriptor names; empty when the host holds none.
    std::optional<PluginView> pluginView() const;

private:
    struct EntryPoints {
        const BakkesMod::Plugin::PluginDescriptor* descriptor = nullptr;
        BakkesMod::Plugin::CreatePluginFn getPlugin = nullptr;
        BakkesMod::Plugin::ReleasePluginFn deleteMe = nullptr;
    };

    void openLibrary(const std::filesystem::path& path);
    void closeLibrary();

    // Declared first: the world outlives the module and the plug-in object,
    // which hold pieces of it.
    sim::World world_;
    std::filesystem::path defaultModule_;
    std::unique_ptr<moduleloader::ModuleLibrary> library_;
    EntryPoints entry_;
    // Everything the module registers while the host calls into it carries
    // this owner, so that unloading can drop it.
    sim::OwnerId moduleOwner_ = 0;
    sim::OwnerId nextOwner_ = 1;
    std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin> plugin_;
};

}  // namespace nimbrel_sim
