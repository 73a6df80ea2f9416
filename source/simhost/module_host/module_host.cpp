// The host's side of the module boundary, as the game's host does it.
#include "module_host/module_host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "module_host/host_handles.h"
#include "sim/module_call.h"

using BakkesMod::Plugin::BakkesModPlugin;
using BakkesMod::Plugin::CreatePluginFn;
using BakkesMod::Plugin::PluginDescriptor;
using BakkesMod::Plugin::ReleasePluginFn;
using module_loader::asFunction;
using module_loader::ModuleLibrary;

namespace module_host {

std::string quotedModuleText(std::string_view text) {
    constexpr std::size_t shown = 64;
    std::string out = "\"";
    for (const char c : text.substr(0, shown)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\') {
            out += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        }
    }
    out += text.size() > shown ? "\"..." : "\"";
    return out;
}

std::optional<std::string_view> moduleText(const ModuleLibrary& library, const char* text,
                                           std::string_view what) {
    if (text == nullptr)
        return std::nullopt;
    const std::size_t readable = library.readableFrom(text);
    if (readable == 0)
        throw HostError("its descriptor's " + std::string(what) + " lies outside its image");
    const std::size_t bound = std::min(readable, moduleTextBound + 1);
    const void* end = std::memchr(text, '\0', bound);
    if (end == nullptr) {
        throw HostError("its descriptor's " + std::string(what) + " has no end within " +
                        (bound > moduleTextBound ? std::to_string(moduleTextBound) + " bytes"
                                                 : std::string("its image")));
    }
    return std::string_view(text, static_cast<const char*>(end) - text);
}

ModuleHost::ModuleHost(sim::World& world) : world_(world) {}

ModuleHost::~ModuleHost() {
    try {
        if (isOpen())
            unload();
    } catch (...) {
        // Whoever owned this host is going; a module that throws as it leaves
        // has nobody left to tell.
    }
}

void ModuleHost::open(const std::filesystem::path& path) {
    if (isOpen())
        throw HostError("the module " + module_loader::pathText(library_->path()) +
                        " is open already");
    const auto refuse = [&](const std::string& reason) {
        return HostError("cannot load the module " + module_loader::pathText(path) + ": " + reason);
    };
    std::unique_ptr<ModuleLibrary> library;
    try {
        library = ModuleLibrary::open(path);
    } catch (const std::runtime_error& error) {
        throw refuse(error.what());
    }

    const auto* descriptor = static_cast<const PluginDescriptor*>(library->find("exports"));
    const auto getPlugin = asFunction<CreatePluginFn>(library->find("getPlugin"));
    const auto deleteMe = asFunction<ReleasePluginFn>(library->find("deleteMe"));
    if (descriptor == nullptr)
        throw refuse("it exports no descriptor named exports");
    if (getPlugin == nullptr)
        throw refuse("it exports no getPlugin");
    if (deleteMe == nullptr)
        throw refuse("it exports no deleteMe");
    // A damaged file's symbol may lead anywhere.
    if (library->readableFrom(descriptor) < sizeof(PluginDescriptor))
        throw refuse("its descriptor lies outside its image");
    if (descriptor->apiVersion != BakkesMod::Plugin::pluginApiVersion) {
        throw refuse("its descriptor gives apiVersion " + std::to_string(descriptor->apiVersion) +
                     ", but this host speaks " +
                     std::to_string(BakkesMod::Plugin::pluginApiVersion));
    }
    std::optional<std::string_view> className;
    try {
        className = moduleText(*library, descriptor->className, "class name");
    } catch (const HostError& error) {
        throw refuse(error.what());
    }
    if (className != hostedClassName) {
        throw refuse("its descriptor names the class " +
                     (className ? quotedModuleText(*className) : "null") +
                     ", but this host plays \"" + hostedClassName + "\"");
    }
    // The host calls the entry points through the descriptor: one that points
    // elsewhere would make and release objects the module does not know of.
    if (descriptor->createFn != getPlugin)
        throw refuse("its descriptor's createFn is not its getPlugin");
    if (descriptor->releaseFn != deleteMe)
        throw refuse("its descriptor's releaseFn is not its deleteMe");

    library_ = std::move(library);
    descriptor_ = descriptor;
    owner_ = world_.newOwner();
}

BakkesModPlugin& ModuleHost::load() {
    if (!isOpen())
        throw HostError("no module is loaded");
    if (plugin_)
        throw HostError("the host still holds a plug-in object; release it first");
    // The whole call is the module's, the host's own bookkeeping around it
    // too: what a faulty module's code wrote where it must not comes out
    // there.
    sim::ModuleCall call("in the module's getPlugin, which makes the plug-in object");
    sim::World::OwnerScope owner(world_, owner_);
    std::shared_ptr<BakkesModPlugin>* handle = descriptor_->createFn();
    // The handle is the module's: reading it is reading the module.
    if (handle != nullptr && library_->readableFrom(handle) < sizeof *handle)
        throw HostError("the module " + module_loader::pathText(library_->path()) +
                        " gave a plug-in handle outside its image from getPlugin");
    if (handle == nullptr || !*handle) {
        throw HostError("the module " + module_loader::pathText(library_->path()) +
                        " gave no plug-in object from getPlugin");
    }
    plugin_ = *handle;
    call.moveOn("in the plug-in's onLoad");
    attachHostHandles(world_, *plugin_);
    plugin_->onLoad();
    return *plugin_;
}

void ModuleHost::release() {
    if (!plugin_)
        throw HostError("the host holds no plug-in object to release");
    sim::ModuleCall call("in the plug-in's onUnload");
    sim::World::OwnerScope owner(world_, owner_);
    // The host's copy goes last whatever the module does, so that a module
    // that throws here cannot leave the host holding a half-released object.
    std::shared_ptr<BakkesModPlugin> held = std::move(plugin_);
    held->onUnload();
    call.moveOn("in the module's deleteMe");
    descriptor_->releaseFn();
    call.moveOn("while the plug-in object was destroyed");
    held.reset();
}

void ModuleHost::unload() {
    if (!isOpen())
        throw HostError("no module is loaded");
    // The module's callbacks are its own code: they go before the code does,
    // whatever its release does.
    struct CloseAtEnd {
        ModuleHost& host;
        ~CloseAtEnd() {
            {
                const sim::ModuleCall call(
                    "while the host dropped the module's timers and change callbacks");
                host.world_.dropOwnedBy(host.owner_);
            }
            host.descriptor_ = nullptr;
            host.library_.reset();
        }
    } closeAtEnd{*this};
    if (plugin_)
        release();
}

}  // namespace module_host
