// The strip's looks: a name, a short name and a colour for each context.
#include "timeline/palette.h"

#include <array>
#include <cstddef>

#include "session/wording.h"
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

// The plug-in row's colour of each state, and of a loop that runs by whether
// it acts on the cars; the words are the session's.
Paint pluginPaint(PluginState state, bool acting) {
    switch (state) {
        case PluginState::NotLoaded:
            return Paint::ModuleNotLoaded;
        case PluginState::NoObject:
            return Paint::NoPluginObject;
        case PluginState::OtherClass:
            return Paint::OtherClassPlugin;
        case PluginState::Off:
            return Paint::PluginOff;
        case PluginState::On:
        case PluginState::Stopping:
            break;
    }
    return acting ? Paint::Hiding : Paint::Waiting;
}

ContextLook pluginLookOf(PluginState state, bool acting) {
    const StripWords words = pluginStripWords(state, acting);
    return {std::string(words.name), std::string(words.shortName),
            paintColour(pluginPaint(state, acting)), false};
}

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
    return pluginLookOf(state.plugin, state.rangeActive());
}

std::vector<ContextLook> gameLooks() {
    std::vector<ContextLook> looks;
    looks.reserve(sim::gameKinds.size());
    for (const sim::GameKindWords& kind : sim::gameKinds)
        looks.push_back(kindLook(kind.kind));
    return looks;
}

std::vector<ContextLook> pluginLooks() {
    return {
        pluginLookOf(PluginState::NotLoaded, false),  pluginLookOf(PluginState::NoObject, false),
        pluginLookOf(PluginState::OtherClass, false), pluginLookOf(PluginState::Off, false),
        pluginLookOf(PluginState::On, true),          pluginLookOf(PluginState::On, false)};
}

}  // namespace nimbrel_sim
