// The strip's looks: a name, a short name and a colour for each context.
#include "timeline/palette.h"

#include "session/wording.h"
#include "sim/world.h"
#include "timeline/colours.h"

namespace nimbrel_sim {

namespace {

Paint kindPaint(sim::GameKind kind) {
    switch (kind) {
        case sim::GameKind::None:
            return Paint::NoGame;
        case sim::GameKind::OfflineMatch:
            return Paint::OfflineMatch;
        case sim::GameKind::OnlineMatch:
            return Paint::OnlineMatch;
        case sim::GameKind::Freeplay:
            return Paint::Freeplay;
        case sim::GameKind::CustomTraining:
            return Paint::CustomTraining;
    }
    return Paint::Background;
}

// The strip names a kind as `show` does, and in a narrow span as scripts do.
ContextLook kindLook(sim::GameKind kind) {
    return {std::string(gameKindText(kind)), std::string(sim::gameKindName(kind)),
            paintColour(kindPaint(kind)), false};
}

const ContextLook notLoaded{"module not loaded", "not loaded", paintColour(Paint::ModuleNotLoaded),
                            false};
const ContextLook released{"plug-in released", "released", paintColour(Paint::PluginReleased),
                           false};
const ContextLook off{"plug-in off", "off", paintColour(Paint::PluginOff), false};
const ContextLook hiding{"on, hiding by range", "hiding", paintColour(Paint::Hiding), false};
const ContextLook waiting{"on, waiting", "waiting", paintColour(Paint::Waiting), false};

}  // namespace

ContextLook gameLook(const ContextState& state) {
    const ContextLook look = kindLook(state.kind);
    return state.eventPresent ? look : withoutEvent(look);
}

ContextLook withoutEvent(ContextLook look) {
    look.name += ", no event";
    look.shortName = "no event";
    look.hatched = true;
    return look;
}

ContextLook pluginLook(const ContextState& state) {
    switch (state.phase) {
        case PluginPhase::NotLoaded:
            return notLoaded;
        case PluginPhase::Released:
            return released;
        case PluginPhase::Off:
            return off;
        case PluginPhase::On:
            break;
    }
    return state.rangeActive() ? hiding : waiting;
}

std::vector<ContextLook> gameLooks() {
    std::vector<ContextLook> looks;
    for (const sim::GameKind kind :
         {sim::GameKind::None, sim::GameKind::OfflineMatch, sim::GameKind::OnlineMatch,
          sim::GameKind::Freeplay, sim::GameKind::CustomTraining}) {
        looks.push_back(kindLook(kind));
    }
    return looks;
}

std::vector<ContextLook> pluginLooks() {
    return {notLoaded, released, off, hiding, waiting};
}

}  // namespace nimbrel_sim
