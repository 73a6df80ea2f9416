// Loads the module into a session's world, from the default file or the one named.
#include "session/session.h"

#include <utility>

#include "session/change_detector.h"

namespace nimbrel_sim {

Session::Session(std::filesystem::path defaultModule)
    : defaultModule_(std::move(defaultModule)), module_(world_) {}

// The observers go before the module: unloading it runs no observer.
Session::~Session() {
    stopObserving();
}

void Session::load(const std::optional<std::filesystem::path>& path) {
    const std::filesystem::path wanted = std::filesystem::absolute(path.value_or(defaultModule_));
    if (!libraryOpen()) {
        module_.open(wanted);
    } else if (path && wanted.lexically_normal() != module_.path().lexically_normal()) {
        throw HostError("the module " + module_.path().string() +
                        " is open; unload it before loading another");
    }
    module_.load();
}

std::optional<PluginView> Session::pluginView() const {
    if (const BakkesMod::Plugin::BakkesModPlugin* plugin = module_.plugin())
        return viewOf(*plugin);
    return std::nullopt;
}

void Session::traceCalls(std::ostream& out) {
    world_.setCallObserver(
        [&out](const sim::CallRecord& record) { out << sim::formatCallRecord(record) << '\n'; });
}

void Session::watchWith(SessionObserver& observer) {
    if (!detector_) {
        detector_ = std::make_unique<ChangeDetector>(*this);
        world_.setTimerObserver([this] { detector_->afterTimer(); });
    }
    detector_->addObserver(observer);
}

void Session::afterCommand() {
    if (detector_)
        detector_->afterCommand();
}

void Session::mark(const std::string& label) {
    if (detector_)
        detector_->marked(label);
}

void Session::stopObserving() {
    world_.setCallObserver(nullptr);
    world_.setTimerObserver(nullptr);
}

}  // namespace nimbrel_sim
