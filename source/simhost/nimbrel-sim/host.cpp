/*
 * Opens a plug-in module, checks that its exports agree with its descriptor, and takes the plug-in
 * object through creation, onLoad, onUnload and deletion. load opens the library if none is open
 * and then creates the object; release takes the object down but leaves the library open, so that
 * a later load can create another; unload does whatever of both is left. Calls to the module's
 * entry points and plug-in methods run inside an OwnerScope, which lets closeLibrary drop what the
 * module registered before its code goes away.
 */
#include "host.h"

#include <cstring>
#include <string>
#include <utility>

#include "text_escapes.h"

using BakkesMod::Plugin::BakkesModPlugin;
using BakkesMod::Plugin::CreatePluginFn;
using BakkesMod::Plugin::PluginDescriptor;
using BakkesMod::Plugin::ReleasePluginFn;
using moduleloader::asFunction;
using moduleloader::ModuleLibrary;

namespace nimbrel_sim {

namespace {

constexpr const char* expectedClassName = "NimbrelPlugin";

std::string describe(const std::filesystem::path& path) {
    return path.string();
}

}  // namespace

Host::Host(std::filesystem::path defaultModule) : defaultModule_(std::move(defaultModule)) {}

// libraryOpen is tested first because unload throws when no module is loaded, and an exception
// that left a destructor would end the program.
Host::~Host() {
    try {
        if (libraryOpen())
            unload();
    } catch (...) {
        // The session is over; a module that throws while it leaves changes
        // nothing the session reported.
    }
}

void Host::load(const std::optional<std::filesystem::path>& path) {
    if (plugin_)
        throw HostError("the host still holds a plug-in object; release it first");
    // The default counts only when no library is open: a call without a path keeps the module that
    // is already open, whichever it is.
    const std::filesystem::path wanted = std::filesystem::absolute(path.value_or(defaultModule_));
    // Paths are compared as text after normalising, so dir/../a matches a, but two links to one
    // file count as different modules.
    if (!libraryOpen()) {
        openLibrary(wanted);
    } else if (path && wanted.lexically_normal() != library_->path().lexically_normal()) {
        throw HostError("the module " + describe(library_->path()) +
                        " is open; unload it before loading another");
    }

    sim::World::OwnerScope owner(world_, moduleOwner_);
    std::shared_ptr<BakkesModPlugin>* handle = entry_.getPlugin();
    // getPlugin returns a pointer to a shared_ptr, so both the pointer and the handle behind it
    // are tested.
    if (handle == nullptr || !*handle) {
        throw HostError("the module " + describe(library_->path()) +
                        " gave no plug-in object from getPlugin");
    }
    // The host takes its copy before onLoad, so if onLoad throws, the object is still held and
    // release or unload can take it down.
    plugin_ = *handle;
    plugin_->hostCvarManager = world_.cvarManager();
    plugin_->hostGameWrapper = world_.gameWrapper();
    plugin_->onLoad();
}

void Host::release() {
    if (!plugin_)
        throw HostError("the host holds no plug-in object to release");
    sim::World::OwnerScope owner(world_, moduleOwner_);
    // The host's copy goes last whatever the module does, so that a module
    // that throws here cannot leave the host holding a half-released object.
    std::shared_ptr<BakkesModPlugin> held = std::move(plugin_);
    held->onUnload();
    entry_.deleteMe();
    held.reset();
}

void Host::unload() {
    if (!libraryOpen())
        throw HostError("no module is loaded");
    // The object goes before the library, because its methods and destructor are code inside the
    // module.
    if (plugin_)
        release();
    closeLibrary();
}

std::optional<PluginView> Host::pluginView() const {
    if (!plugin_)
        return std::nullopt;
    // The descriptor named this class when the module was loaded.
    const auto* plugin = static_cast<const NimbrelPlugin*>(plugin_.get());
    return PluginView{plugin->runState, plugin->boostRange};
}

// Checks run on local variables and the members are set at the end, so a refused module leaves the
// host as it was; the local unique_ptr then destroys the library.
void Host::openLibrary(const std::filesystem::path& path) {
    std::unique_ptr<ModuleLibrary> library;
    try {
        library = ModuleLibrary::open(path);
    } catch (const std::runtime_error& error) {
        throw HostError("cannot load the module " + describe(path) + ": " + error.what());
    }

    const auto* descriptor = static_cast<const PluginDescriptor*>(library->find("exports"));
    const auto getPlugin = asFunction<CreatePluginFn>(library->find("getPlugin"));
    const auto deleteMe = asFunction<ReleasePluginFn>(library->find("deleteMe"));
    const auto refuse = [&](const std::string& reason) {
        return HostError("cannot load the module " + describe(path) + ": " + reason);
    };
    if (descriptor == nullptr)
        throw refuse("it exports no descriptor named exports");
    if (getPlugin == nullptr)
        throw refuse("it exports no getPlugin");
    if (deleteMe == nullptr)
        throw refuse("it exports no deleteMe");
    if (descriptor->apiVersion != BakkesMod::Plugin::pluginApiVersion) {
        throw refuse("its descriptor gives apiVersion " + std::to_string(descriptor->apiVersion) +
                     ", but this host speaks " +
                     std::to_string(BakkesMod::Plugin::pluginApiVersion));
    }
    // Null is tested first because strcmp must not get it.
    if (descriptor->className == nullptr ||
        std::strcmp(descriptor->className, expectedClassName) != 0) {
        throw refuse("its descriptor names the class " +
                     (descriptor->className != nullptr ? quote(descriptor->className) : "null") +
                     ", but this host plays \"" + expectedClassName + "\"");
    }
    // Both pairs must be the same addresses, so that calling the exports by name does what the
    // descriptor promises.
    if (descriptor->createFn != getPlugin || descriptor->releaseFn != deleteMe) {
        throw refuse("its descriptor's createFn and releaseFn are not its getPlugin and deleteMe");
    }

    library_ = std::move(library);
    entry_ = {descriptor, getPlugin, deleteMe};
    // Each opened library gets a fresh number, 1 for the first and 2 for the next, so dropping one
    // module's registrations leaves other owners alone.
    moduleOwner_ = nextOwner_++;
}

void Host::closeLibrary() {
    // The module's callbacks are its own code: they go before the code does.
    world_.dropOwnedBy(moduleOwner_);
    // These are addresses inside the library, so they are cleared before it closes.
    entry_ = {};
    library_.reset();
}

}  // namespace nimbrel_sim
