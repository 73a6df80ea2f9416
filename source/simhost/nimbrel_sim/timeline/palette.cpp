#include "timeline/palette.h"

namespace nimbrel_sim {

namespace {

ContextLook kindLook(sim::GameKind kind) {
    switch (kind) {
        case sim::GameKind::None:
            return {"no game", "none", "#f0f0f0", false};
        case sim::GameKind::OfflineMatch:
            return {"offline match", "offline", "#9ecae1", false};
        case sim::GameKind::OnlineMatch:
            return {"online match", "online", "#fc9272", false};
        case sim::GameKind::Freeplay:
            return {"freeplay", "freeplay", "#c2a5cf", false};
        case sim::GameKind::CustomTraining:
            return {"custom training", "training", "#80cdc1", false};
    }
    return {"?", "?", "#ffffff", false};
}

const ContextLook notLoaded{"module not loaded", "not loaded", "#ffffff", false};
const ContextLook released{"plug-in released", "released", "#d9d9d9", false};
const ContextLook off{"plug-in off", "off", "#b0b0b0", false};
const ContextLook hiding{"on, hiding by range", "hiding", "#74c476", false};
const ContextLook waiting{"on, waiting", "waiting", "#fdd56a", false};

}  // namespace

ContextLook gameLook(const ContextState& state) {
    ContextLook look = kindLook(state.kind);
    if (!state.eventPresent) {
        look.name += ", no event";
        look.shortName = "no event";
        look.hatched = true;
    }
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
