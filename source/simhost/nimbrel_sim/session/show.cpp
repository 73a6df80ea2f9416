#include "session/show.h"

#include <cstdio>

#include "session/quoting.h"
#include "session/session.h"
#include "session/table.h"

namespace nimbrel_sim {

namespace {

std::string seconds(sim::Micros micros) {
    char text[40];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(micros) / 1e6);
    return text;
}

std::string number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string gameText(const sim::World& world) {
    std::string game;
    switch (world.gameKind()) {
        case sim::GameKind::None:
            game = "no game";
            break;
        case sim::GameKind::OfflineMatch:
            game = "offline match";
            break;
        case sim::GameKind::OnlineMatch:
            game = "online match";
            break;
        case sim::GameKind::Freeplay:
            game = "freeplay";
            break;
        case sim::GameKind::CustomTraining:
            game = "custom training";
            break;
    }
    return game + (world.eventPresent() ? ", event present" : ", no event");
}

std::string pluginText(const Session& session) {
    if (!session.libraryOpen())
        return "module not loaded";
    const std::optional<PluginView> plugin = session.pluginView();
    if (!plugin)
        return "module loaded, no plug-in object";
    std::string state;
    switch (plugin->runState) {
        case LoopState::Idle:
            state = "off";
            break;
        case LoopState::Running:
            state = "on";
            break;
        case LoopState::Stopping:
            state = "on, stops at its next tick";
            break;
        default:
            state = "run state " + std::to_string(static_cast<int>(plugin->runState));
    }
    return state + "; range " + number(plugin->boostRange.lower) + " to " +
           number(plugin->boostRange.upper);
}

std::string timersText(const sim::World& world) {
    const std::vector<sim::Micros> due = world.pendingDueTimes();
    if (due.empty())
        return "none pending";
    constexpr std::size_t listed = 6;
    std::string text = std::to_string(due.size()) + " pending, due at";
    for (std::size_t index = 0; index < due.size() && index < listed; ++index) {
        text += ' ' + seconds(due[index]);
    }
    if (due.size() > listed)
        text += " and " + std::to_string(due.size() - listed) + " more";
    return text;
}

}  // namespace

std::string describeSession(Session& session, std::string_view where, std::string_view caption) {
    sim::World& world = session.world();
    std::string text = "\n-- " + std::string(where) + " at " + seconds(world.now()) + " s --\n";
    text += caption;

    TextTable facts;
    facts.addRow({"game", gameText(world)});
    facts.addRow({"plug-in", pluginText(session)});
    facts.addRow({"timers", timersText(world)});
    const std::vector<std::string> names = world.cvarNames();
    if (names.empty())
        facts.addRow({"variables", "none"});
    for (std::size_t index = 0; index < names.size(); ++index) {
        const sim::CVar& cvar = *world.findCvar(names[index]);
        facts.addRow(
            {index == 0 ? "variables" : "", displayName(cvar.name) + " " + quote(cvar.value) +
                                                (cvar.registered ? "" : " (not registered)")});
    }
    text += facts.render();

    if (world.carCount() == 0)
        return text + "cars       none\n";
    TextTable cars;
    cars.addRow({"car", "fill", "hidden2", "hiddenSelf", "seen as"});
    for (int index = 0; index < world.carCount(); ++index) {
        const sim::Car& car = world.car(index);
        std::string seenAs = car.hidden2 == 1 && car.hiddenSelf == 1   ? "hidden"
                             : car.hidden2 == 0 && car.hiddenSelf == 0 ? "shown"
                                                                       : "half hidden";
        if (!car.present)
            seenAs += ", null in the car list";
        if (!car.boost)
            seenAs += ", no boost component";
        cars.addRow({std::to_string(index), car.boost ? number(car.boost->fill) : "-",
                     std::to_string(car.hidden2), std::to_string(car.hiddenSelf), seenAs});
    }
    return text + cars.render();
}

}  // namespace nimbrel_sim
