// Loads the module into a session's world, from the default file or the one named.
#include "session/session.h"

#include <utility>

#include "session/change_detector.h"
#include "sim/module_call.h"

namespace nimbrel_sim {

Session::Session(std::filesystem::path defaultModule)
    : defaultModule_(std::move(defaultModule)), module_(world_) {}

namespace {

// Flushes `out`, if any; a stream that cannot be written is the caller's to
// report, when it next writes to it.
void flush(std::ostream* out) {
    if (out != nullptr)
        out->flush();
}

}  // namespace

// The observers go before the module: unloading it runs no observer.
Session::~Session() {
    stopObserving();
    flush(output_);
}

void Session::release() {
    flush(output_);
    module_.release();
}

void Session::unload() {
    flush(output_);
    module_.unload();
}

void Session::load(const std::optional<std::filesystem::path>& path) {
    flush(output_);
    const std::filesystem::path wanted = std::filesystem::absolute(path.value_or(defaultModule_));
    if (!libraryOpen()) {
        module_.open(wanted);
    } else if (path && wanted.lexically_normal() != module_.path().lexically_normal()) {
        throw HostError("the module " + module_loader::pathText(module_.path()) +
                        " is open; unload it before loading another");
    }
    module_.load();
}

std::optional<PluginView> Session::pluginView() const {
    if (const BakkesMod::Plugin::BakkesModPlugin* plugin = module_.plugin()) {
        // The object's class is told by type information in the module's
        // memory, which a damaged module may hold broken: a crash there is
        // the module's, like one in its code.
        const sim::ModuleCall call("while nimbrel-sim read the plug-in object's class and fields");
        return viewOf(*plugin);
    }
    return std::nullopt;
}

void Session::traceCalls(std::ostream& out) {
    // The stream is held by reference, so it must outlive the observing.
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
    // There is no detector until the first observer is added, and then nothing to tell.
    if (detector_)
        detector_->afterCommand();
}

void Session::mark(const std::string& label) {
    if (detector_)
        detector_->marked(label);
}

// Detaches the world's two callbacks only; the detector and the observers stay in place.
void Session::stopObserving() {
    world_.setCallObserver(nullptr);
    world_.setTimerObserver(nullptr);
}

}  // namespace nimbrel_sim
