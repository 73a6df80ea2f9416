// The one place in nimbrel-sim that reads the plug-in object's own fields.

#include "session/plugin_view.h"

#include "plugin.h"

namespace nimbrel_sim {

namespace {
LoopState loopState(RunState state) {
    switch (state) {
        case Idle:
            break;
        case Running:
            return LoopState::Running;
        case Stopping:
            return LoopState::Stopping;
    }
    return LoopState::Idle;
}
}  // namespace

PluginView viewOf(const BakkesMod::Plugin::BakkesModPlugin& plugin) {
    // The host loads only modules whose descriptor names this class.
    const auto& nimbrel = static_cast<const NimbrelPlugin&>(plugin);
    return {loopState(nimbrel.runState), {nimbrel.boostRange.lower, nimbrel.boostRange.upper}};
}

}  // namespace nimbrel_sim
