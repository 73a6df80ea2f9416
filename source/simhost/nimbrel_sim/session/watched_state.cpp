// The one reading of where the game, the plug-in and each car stand.
#include "session/watched_state.h"

#include "session/session.h"

namespace nimbrel_sim {

namespace {
// An idle loop leaves the switch and reads as Off, as would a value outside the enumeration,
// although viewOf has already turned those into Idle.
PluginState loopState(RunState state) {
    switch (state) {
        case Running:
            return PluginState::On;
        case Stopping:
            return PluginState::Stopping;
        case Idle:
            break;
    }
    return PluginState::Off;
}

// The order matters: `plugin` is empty both when there is no object and when the object is of
// another class, so the first two checks must rule out the former before an empty view can mean
// OtherClass.
PluginState pluginStateOf(const Session& session, const std::optional<PluginView>& plugin) {
    if (!session.libraryOpen())
        return PluginState::NotLoaded;
    if (!session.holdsPlugin())
        return PluginState::NoObject;
    return plugin ? loopState(plugin->runState) : PluginState::OtherClass;
}
}  // namespace

bool WatchedContext::operator==(const WatchedContext& other) const {
    return kind == other.kind && eventPresent == other.eventPresent && plugin == other.plugin &&
           sameRange(range, other.range) && rangeVariableText == other.rangeVariableText;
}

// The variable's presence is tested before its text is dereferenced; with no variable there is
// nothing to refuse, and the answer is false.
bool rangeVariableTextRefused(const WatchedContext& context) {
    return isNimbrel(context.plugin) && context.rangeVariableText &&
           !readsAs(*context.rangeVariableText, context.range);
}

// Only 0 and 1 count as clear flags: 1 and 0 give HalfHidden, and so do 2 and 2, though the two
// are equal.
Seen seenOf(std::uint32_t hidden2, std::uint32_t hiddenSelf) {
    if (hidden2 == 1 && hiddenSelf == 1)
        return Seen::Hidden;
    if (hidden2 == 0 && hiddenSelf == 0)
        return Seen::Shown;
    return Seen::HalfHidden;
}

bool CarState::operator==(const CarState& other) const {
    // A plain == on the fill would make a NaN differ from itself, and an unchanged car would then
    // be reported at each full comparison.
    return present == other.present && hasBoost == other.hasBoost && sameBits(fill, other.fill) &&
           sameFlags(other);
}

WatchedContext watchContext(Session& session) {
    sim::World& world = session.world();
    const std::optional<PluginView> plugin = session.pluginView();
    WatchedContext context;
    context.kind = world.gameKind();
    context.eventPresent = world.eventPresent();
    context.plugin = pluginStateOf(session, plugin);
    if (plugin)
        context.range = plugin->boostRange;
    // The text is copied, so a kept context still holds the old text after the variable changes.
    if (const sim::CVar* variable = world.findCvar(rangeVariable))
        context.rangeVariableText = variable->value;
    return context;
}

CarState carStateOf(const sim::Car& car) {
    // A missing boost component gives a fill of 0, which hasBoost tells apart from an empty one.
    return {car.present, car.boost != nullptr, car.boost != nullptr ? car.boost->fill : 0.0f,
            car.hidden2, car.hiddenSelf};
}

}  // namespace nimbrel_sim
