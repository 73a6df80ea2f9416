#pragma once

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "bakkesmod/plugin/bakkesmodplugin.h"
#include "bakkesmod/plugin/plugindescriptor.h"
#include "module_loader/module_library.h"
#include "sim/world.h"

// The plug-in module opened from its file and driven the way the host drives
// it: the descriptor found by name, the plug-in object created through it, the
// host handles filled before onLoad. Every call into the module runs under the
// module's owner, so that the timers and change callbacks it registers can be
// dropped before the file is closed: their code lives in the module.
class LoadedModule {
public:
    LoadedModule(sim::World& world, std::string path, sim::OwnerId owner)
        : world_(world), path_(std::move(path)), owner_(owner) {
        library_ = moduleloader::ModuleLibrary::open(path_);
        descriptor_ =
            static_cast<const BakkesMod::Plugin::PluginDescriptor*>(library_->find("exports"));
        if (descriptor_ == nullptr)
            throw std::runtime_error("the module exports no descriptor");
    }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;
    ~LoadedModule() { close(); }

    const BakkesMod::Plugin::PluginDescriptor& descriptor() const { return *descriptor_; }

    // Creates the plug-in object, fills its host handles and loads it.
    BakkesMod::Plugin::BakkesModPlugin& createAndLoad() {
        sim::World::OwnerScope scope(world_, owner_);
        instance_ = descriptor_->createFn();
        BakkesMod::Plugin::BakkesModPlugin& plugin = **instance_;
        plugin.hostCvarManager = world_.cvarManager();
        plugin.hostGameWrapper = world_.gameWrapper();
        plugin.onLoad();
        return plugin;
    }

    // The module's own handle to its plug-in object, as createFn returned it.
    std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin>& instance() { return *instance_; }

    // Unloads and releases the plug-in object as the host does; timers and
    // callbacks that the module registered stay with the host.
    void release() {
        sim::World::OwnerScope scope(world_, owner_);
        (*instance_)->onUnload();
        descriptor_->releaseFn();
    }

    // Drops what the module registered and closes the file.
    void close() {
        if (!library_)
            return;
        world_.dropOwnedBy(owner_);
        library_.reset();
        descriptor_ = nullptr;
        instance_ = nullptr;
    }

    // Whether the loader still holds the module open.
    static bool isOpen(const std::string& path) {
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle == nullptr)
            return false;
        dlclose(handle);
        return true;
    }

    // Whether any part of the file is still mapped into the process.
    static bool isMapped(const std::string& path) {
        const std::string mapped = std::filesystem::weakly_canonical(path).string();
        std::ifstream maps("/proc/self/maps");
        for (std::string line; std::getline(maps, line);) {
            if (line.ends_with(" " + mapped))
                return true;
        }
        return false;
    }

private:
    sim::World& world_;
    std::string path_;
    sim::OwnerId owner_;
    std::unique_ptr<moduleloader::ModuleLibrary> library_;
    const BakkesMod::Plugin::PluginDescriptor* descriptor_ = nullptr;
    std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin>* instance_ = nullptr;
};
