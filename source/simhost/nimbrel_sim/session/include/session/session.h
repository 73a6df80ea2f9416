// One host session: the simulated game and the module loaded into it.
#pragma once

#include <filesystem>
#include <optional>

#include "module_host/module_host.h"
#include "session/plugin_view.h"
#include "sim/world.h"

namespace nimbrel_sim {

using module_host::HostError;

// The host side of one session: the simulated game and the module, loaded from
// the file that --module or `load PATH` names.
class Session {
public:
    explicit Session(std::filesystem::path defaultModule);

    sim::World& world() { return world_; }
    const sim::World& world() const { return world_; }

    // Opens the module unless one is open (refusing another file while one
    // is), then loads a plug-in object from it.
    void load(const std::optional<std::filesystem::path>& path);
    void release() { module_.release(); }
    void unload() { module_.unload(); }

    bool libraryOpen() const { return module_.isOpen(); }
    bool holdsPlugin() const { return module_.plugin() != nullptr; }
    // The loop state and range of the object the host holds; empty when it
    // holds none, or one of another class than NimbrelPlugin.
    std::optional<PluginView> pluginView() const;

private:
    // Declared first: the world outlives the module and the plug-in object,
    // which hold pieces of it.
    sim::World world_;
    std::filesystem::path defaultModule_;
    module_host::ModuleHost module_;
};

}  // namespace nimbrel_sim
