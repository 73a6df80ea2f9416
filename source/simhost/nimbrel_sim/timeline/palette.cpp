// The strip's looks: a name, a short name and a colour for each context.
#include "timeline/palette.h"

#include <array>
#include <cstddef>

#include "sim/game_kind.h"
#include "timeline/colours.h"

namespace nimbrel_sim {

namespace {

struct KindPaint {
    sim::GameKind kind;
    Paint paint;
};

// The game row's colour of each kind, in the order of the list of kinds.
constexpr std::array kindPaints{
    KindPaint{sim::GameKind::None, Paint::NoGame},
    KindPaint{sim::GameKind::OfflineMatch, Paint::OfflineMatch},
    KindPaint{sim::GameKind::OnlineMatch, Paint::OnlineMatch},
    KindPaint{sim::GameKind::Freeplay, Paint::Freeplay},
    KindPaint{sim::GameKind::CustomTraining, Paint::CustomTraining},
};

// So that a kind added to the list without a colour does not build.
constexpr bool everyKindHasItsPaint() {
    if (kindPaints.size() != sim::gameKinds.size())
        return false;
    for (std::size_t index = 0; index < kindPaints.size(); ++index) {
        if (kindPaints[index].kind != sim::gameKinds[index].kind)
            return false;
    }
    return true;
}
static_assert(everyKindHasItsPaint());

// The strip names a kind as `show` does, and in a narrow span as scripts do.
ContextLook kindLook(sim::GameKind kind) {
    return {std::string(sim::gameKindText(kind)), std::string(sim::gameKindName(kind)),
            paintColour(kindPaints.at(static_cast<std::size_t>(kind)).paint), false};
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
    looks.reserve(sim::gameKinds.size());
    for (const sim::GameKindWords& kind : sim::gameKinds)
        looks.push_back(kindLook(kind.kind));
    return looks;
}

std::vector<ContextLook> pluginLooks() {
    return {notLoaded, released, off, hiding, waiting};
}

}  // namespace nimbrel_sim
