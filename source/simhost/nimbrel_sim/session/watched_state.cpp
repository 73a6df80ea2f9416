// The one reading of where the game and the plug-in stand.
#include "session/watched_state.h"

#include "session/session.h"

namespace nimbrel_sim {

namespace {
// The order of the tests matters: an empty view alone doesn't tell why it is empty. Only once the
// library is open and an object is held does it mean an object of another class.
PluginPresence presenceOf(const Session& session, const std::optional<PluginView>& plugin) {
    if (!session.libraryOpen())
        return PluginPresence::NoModule;
    if (!session.holdsPlugin())
        return PluginPresence::NoObject;
    return plugin ? PluginPresence::Nimbrel : PluginPresence::OtherClass;
}
}  // namespace

bool WatchedContext::operator==(const WatchedContext& other) const {
    return kind == other.kind && eventPresent == other.eventPresent && presence == other.presence &&
           runState == other.runState && sameRange(range, other.range) &&
           rangeVariable == other.rangeVariable;
}

// The fill goes through sameBits because a plain == would find a NaN unequal to itself, and an
// unchanged car would then look changed.
bool WatchedCar::operator==(const WatchedCar& other) const {
    return present == other.present && hasBoost == other.hasBoost && sameBits(fill, other.fill) &&
           sameFlags(other);
}

WatchedContext watchContext(Session& session) {
    sim::World& world = session.world();
    // Taken once, so that presence, run state and range all rest on the same view.
    const std::optional<PluginView> plugin = session.pluginView();
    WatchedContext context;
    context.kind = world.gameKind();
    context.eventPresent = world.eventPresent();
    context.presence = presenceOf(session, plugin);
    if (plugin) {
        context.runState = plugin->runState;
        context.range = plugin->boostRange;
    }
    // Without the variable the field is left unset, which rangeText later shows by dropping the
    // parentheses.
    if (const sim::CVar* variable = world.findCvar(rangeVariable))
        context.rangeVariable = variable->value;
    return context;
}

// A missing boost component reads as fill 0, so hasBoost is what tells it from an empty tank.
WatchedCar watchCar(const sim::Car& car) {
    return {car.present, car.boost != nullptr, car.boost != nullptr ? car.boost->fill : 0.0f,
            car.hidden2, car.hiddenSelf};
}

}  // namespace nimbrel_sim
