#include "timeline/palette.h"

#include "session/wording.h"
#include "sim/world.h"

namespace nimbrel_sim {

namespace {

// The strip's colours, each plain and under the hatch of a game without its
// event, lie at a colour difference (CIEDE2000) of at least 10 from one
// another and from the band and the hidden hatch, so that no span reads as
// another's legend entry.
const char* kindColour(sim::GameKind kind) {
    switch (kind) {
        case sim::GameKind::None:
            return "#c9c9c9";
        case sim::GameKind::OfflineMatch:
            return "#61bff0";
        case sim::GameKind::OnlineMatch:
            return "#fb9684";
        case sim::GameKind::Freeplay:
            return "#c8a5d6";
        case sim::GameKind::CustomTraining:
            return "#94c1b9";
    }
    return "#ffffff";
}

// The strip names a kind as `show` does, and in a narrow span as scripts do.
ContextLook kindLook(sim::GameKind kind) {
    return {std::string(gameKindText(kind)), std::string(sim::gameKindName(kind)), kindColour(kind),
            false};
}

const ContextLook notLoaded{"module not loaded", "not loaded", "#ffffff", false};
const ContextLook released{"plug-in released", "released", "#f1d7a6", false};
const ContextLook off{"plug-in off", "off", "#989dc5", false};
const ContextLook hiding{"on, hiding by range", "hiding", "#73b76e", false};
const ContextLook waiting{"on, waiting", "waiting", "#ffcc2b", false};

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
