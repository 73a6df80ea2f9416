// The host's side of the module boundary: open, check, load, release, unload.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bakkesmod/plugin/bakkesmodplugin.h"
#include "bakkesmod/plugin/plugindescriptor.h"
#include "module_loader/module_library.h"
#include "sim/world.h"

namespace module_host {

// What the host refuses to do, with the reason.
class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text from a module, which may hold any bytes, fit for a message: in
// double quotes, printable ASCII as it is and any other byte escaped, cut
// after 64 bytes. nimbrel-sim's own texts are quoted with the script's
// escapes instead (nimbrel_sim::quote), so that they can be typed back into a
// script; this library knows no script language, and a module's text in its
// messages is only ever named, so one escape, \xHH, serves every byte.
std::string quotedModuleText(std::string_view text);

// The class a module's descriptor must name: the host reads the object it
// makes as one.
inline constexpr const char* hostedClassName = "NimbrelPlugin";

// The longest text the host reads from a module's descriptor, in bytes,
// before its end.
inline constexpr std::size_t moduleTextBound = 256;

// A text that `library`'s descriptor points to, read only inside the
// module's image and to its end within moduleTextBound bytes; nothing for a
// null. Throws HostError, naming the text as `what` ("version"), when the
// text lies outside the image or has no end within the bound: the pointer of
// a damaged file may lead anywhere.
std::optional<std::string_view> moduleText(const module_loader::ModuleLibrary& library,
                                           const char* text, std::string_view what);

// A plug-in module file, driven through its exported entry points the way the
// game's host drives one:
//
//   open     the file is loaded; exports, getPlugin and deleteMe are found by
//            name, and the descriptor must give this host's apiVersion, name
//            the hosted class and point at both entry points
//   load     getPlugin; the host keeps its own copy of the handle, fills the
//            object's two host handles and calls onLoad
//   release  onUnload, deleteMe, and the host's copy goes; the module's timers
//            and change callbacks stay with the host, as in the game
//   unload   release if need be, then the module's timers and change
//            callbacks are dropped (they are its code) and the file is closed
//
// Every call into the module runs under the module's owner in the world, so
// that what it registers can be dropped when it goes.
class ModuleHost {
public:
    explicit ModuleHost(sim::World& world);
    ModuleHost(const ModuleHost&) = delete;
    ModuleHost& operator=(const ModuleHost&) = delete;
    // Unloads what is still loaded; a module that throws meanwhile changes
    // nothing of what the caller saw.
    ~ModuleHost();

    // Throws HostError naming the file and the reason when the file cannot be
    // loaded, its descriptor is not what the host expects, or a module is
    // open already.
    void open(const std::filesystem::path& path);
    // Throws HostError when no module is open, the host holds an object
    // already, or getPlugin gives none.
    BakkesMod::Plugin::BakkesModPlugin& load();
    // Throws HostError when the host holds no object.
    void release();
    // Throws HostError when no module is open.
    void unload();

    bool isOpen() const { return library_ != nullptr; }
    bool holdsPlugin() const { return plugin_ != nullptr; }
    // The object the host holds; null when it holds none.
    BakkesMod::Plugin::BakkesModPlugin* plugin() const { return plugin_.get(); }
    // The open module's file and descriptor; only while a module is open.
    const std::filesystem::path& path() const { return library_->path(); }
    const BakkesMod::Plugin::PluginDescriptor& descriptor() const { return *descriptor_; }
    const module_loader::ModuleLibrary& library() const { return *library_; }
    // Who owns, in the world, what the open module registers: whoever calls
    // into the module other than through this host does so under this owner.
    sim::OwnerId owner() const { return owner_; }

private:
    sim::World& world_;
    std::unique_ptr<module_loader::ModuleLibrary> library_;
    const BakkesMod::Plugin::PluginDescriptor* descriptor_ = nullptr;
    sim::OwnerId owner_ = 0;
    std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin> plugin_;
};

}  // namespace module_host
