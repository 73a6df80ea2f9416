// One host session: the simulated game and the module loaded into it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "module_host/module_host.h"
#include "session/plugin_view.h"
#include "session/session_observer.h"
#include "sim/world.h"

namespace nimbrel_sim {

using module_host::HostError;

class ChangeDetector;

// The host side of one session: the simulated game and the module, loaded from
// the file that --module or `load PATH` names.
class Session {
public:
    explicit Session(std::filesystem::path defaultModule);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();

    sim::World& world() { return world_; }
    const sim::World& world() const { return world_; }

    // What the session writes goes to `out`, which is flushed before each
    // call into the module at load, release and unload, and before the
    // session ends: a crash there (see CrashReport) leaves all that was
    // written before it.
    void flushBeforeModuleCalls(std::ostream& out) { output_ = &out; }

    // Opens the module unless one is open (refusing another file while one
    // is), then loads a plug-in object from it.
    void load(const std::optional<std::filesystem::path>& path);
    void release();
    void unload();

    bool libraryOpen() const { return module_.isOpen(); }
    bool holdsPlugin() const { return module_.plugin() != nullptr; }
    // The loop state and range of the object the host holds; empty when it
    // holds none, or one of another class than NimbrelPlugin.
    std::optional<PluginView> pluginView() const;

    // --- observers, which the session owns ---
    // Prints every SDK call the module makes, as it makes it.
    void traceCalls(std::ostream& out);
    // Adds an observer that the change detector feeds; the first one starts
    // the detector, with the state as it is as the start.
    template <class Observer, class... Arguments>
    Observer& observe(Arguments&&... arguments) {
        auto observer = std::make_unique<Observer>(std::forward<Arguments>(arguments)...);
        Observer& added = *observer;
        watchWith(added);
        observers_.push_back(std::move(observer));
        return added;
    }
    // After each command: the observers see what it changed.
    void afterCommand();
    // A command worth pointing at, for the observers that show commands.
    void mark(const std::string& label);
    // The world calls no observer any more: the host leaves quietly.
    void stopObserving();

private:
    // The change detector feeds `observer` from now on; the first one starts it.
    void watchWith(SessionObserver& observer);

    // Declared first: the world outlives the module and the plug-in object,
    // which hold pieces of it.
    sim::World world_;
    std::filesystem::path defaultModule_;
    module_host::ModuleHost module_;
    std::unique_ptr<ChangeDetector> detector_;  // from the first observer on
    std::vector<std::unique_ptr<SessionObserver>> observers_;
    std::ostream* output_ = nullptr;
};

}  // namespace nimbrel_sim
