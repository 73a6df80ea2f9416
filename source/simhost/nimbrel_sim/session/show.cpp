// What show prints: the session's facts and the table of its cars.
#include "session/show.h"

#include "session/session.h"
#include "session/watched_state.h"
#include "session/wording.h"
#include "sim/clock.h"
#include "text/percent.h"
#include "text/quoting.h"
#include "text/table.h"

namespace nimbrel_sim {

namespace {

std::string gameText(const sim::World& world) {
    return std::string(gameKindText(world.gameKind())) +
           (world.eventPresent() ? ", event present" : ", no event");
}

// Takes state and range from a single watchContext reading. The range is added only for a
// NimbrelPlugin, because for other states the context holds a 0-0 that was never read.
std::string pluginText(Session& session) {
    const WatchedContext context = watchContext(session);
    const std::string state(pluginStateText(context.plugin));
    return isNimbrel(context.plugin) ? state + "; " + rangeText(context) : state;
}

std::string fillText(float fill) {
    return offTheScale(fill) ? percent(fill) + " (off the scale)" : percent(fill);
}

// Counts every pending timer but lists the due times of the first six at most: with eight pending,
// the text starts "8 pending", gives six times and ends "and 2 more".
std::string timersText(const sim::World& world) {
    const std::vector<sim::Micros> due = world.pendingDueTimes();
    if (due.empty())
        return "none pending";
    constexpr std::size_t listed = 6;
    std::string text = std::to_string(due.size()) + " pending, due at";
    for (std::size_t index = 0; index < due.size() && index < listed; ++index) {
        text += (index == 0 ? " " : ", ") + sim::secondsText(due[index]);
    }
    if (due.size() > listed)
        text += " and " + std::to_string(due.size() - listed) + " more";
    return text;
}

// The caption goes in as it is, with no line break added, so one that should stand on its own line
// has to bring its own.
std::string heading(const sim::World& world, std::string_view where, std::string_view caption) {
    return "\n-- " + std::string(where) + " at " + sim::secondsText(world.now()) + " --\n" +
           std::string(caption);
}

// The table of the cars `first` to `last`, flags and all: the flags are what
// the module set, and what the game reads.
std::string carTable(sim::World& world, int first, int last) {
    TextTable cars;
    cars.addRow({"car", "fill", "hidden2", "hiddenSelf", "seen as"});
    // Both ends are included, and neither is checked against the world's car count here; a `first`
    // above `last` gives the header row alone.
    for (int index = first; index <= last; ++index) {
        const sim::Car& car = world.car(index);
        std::string seenAs(seenText(seenOf(car.hidden2, car.hiddenSelf)));
        if (!car.present)
            seenAs += ", null in the car list";
        if (!car.boost)
            seenAs += ", no boost component";
        // A car without a boost component has a null `boost`, so its fill shows as "-" and is not
        // read.
        cars.addRow({std::to_string(index), car.boost ? fillText(car.boost->fill) : "-",
                     std::to_string(car.hidden2), std::to_string(car.hiddenSelf), seenAs});
    }
    return cars.render();
}

}  // namespace

std::string describeSession(Session& session, std::string_view where, std::string_view caption) {
    sim::World& world = session.world();
    std::string text = heading(world, where, caption);

    TextTable facts;
    facts.addRow({"game", gameText(world)});
    facts.addRow({"plug-in", pluginText(session)});
    facts.addRow({"timers", timersText(world)});
    const std::vector<std::string> names = world.cvarNames();
    if (names.empty())
        facts.addRow({"variables", "none"});
    for (std::size_t index = 0; index < names.size(); ++index) {
        // Dereferenced without a null check: this relies on every name just listed by cvarNames
        // still being found, so nothing in this loop may remove a variable.
        const sim::CVar& cvar = *world.findCvar(names[index]);
        // Only the first variable's row carries the label; the rows below leave it blank and so
        // read as one group.
        facts.addRow(
            {index == 0 ? "variables" : "", displayName(cvar.name) + " " + quote(cvar.value) +
                                                (cvar.registered ? "" : " (not registered)")});
    }
    text += facts.render();

    // Without cars the last index would be -1 and the table a bare header, so a plain line takes
    // its place.
    if (world.carCount() == 0)
        return text + "cars       none\n";
    return text + carTable(world, 0, world.carCount() - 1);
}

std::string describeCars(Session& session, std::string_view where, std::string_view caption,
                         int first, int last) {
    sim::World& world = session.world();
    // Unlike describeSession, this reads nothing of the plug-in, so no module call is opened for
    // it.
    return heading(world, where, caption) + carTable(world, first, last);
}

}  // namespace nimbrel_sim
