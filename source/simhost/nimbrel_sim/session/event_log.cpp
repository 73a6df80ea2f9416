// The lines that --events prints, from the changes the detector reports.
#include "session/event_log.h"

#include <string>

#include "session/session.h"
#include "session/wording.h"
#include "sim/clock.h"
#include "text/percent.h"

namespace nimbrel_sim {

namespace {

// What the host holds of the module, said as it changes.
std::vector<std::string> moduleLines(const WatchedContext& before, const WatchedContext& now) {
    // Losses come before gains, so the lines read in the order things happen. Going from a held
    // plug-in to no library gives "plug-in released", then "module unloaded".
    std::vector<std::string> lines;
    // The host holds an object only while the library is open.
    if (before.holdsPlugin() && !now.holdsPlugin())
        lines.emplace_back("plug-in released");
    if (before.libraryOpen() && !now.libraryOpen())
        lines.emplace_back("module unloaded");
    // Said only when the library opened and no object came of it; when both arrive within one
    // comparison, the plug-in's line alone tells it.
    if (!before.libraryOpen() && now.presence == PluginPresence::NoObject)
        lines.emplace_back("module loaded, no plug-in object");
    if (!before.holdsPlugin() && now.holdsPlugin())
        lines.emplace_back(now.nimbrel()
                               ? "plug-in loaded"
                               : "plug-in loaded, not a NimbrelPlugin: its state is not read");
    return lines;
}

// Why a car is seen as it is.
std::string reason(const sim::Car& car, Seen seen, const Comparison& comparison) {
    // Comes before the fill is looked at: once the loop has ended, a car is shown whatever its
    // fill.
    if (seen == Seen::Shown && comparison.loopEnded())
        return "switched off";
    if (!car.boost)
        return "no boost component";
    const float fill = car.boost->fill;
    std::string why = "fill " + percent(fill);
    // Without a NimbrelPlugin the context's range is a mere 0-0, so the fill stands alone.
    if (comparison.now.nimbrel()) {
        const RangeView& range = comparison.now.range;
        // Both bounds count as inside: a fill equal to range.lower reads "in". A NaN fails the
        // comparisons and reads "outside".
        const bool inside = range.lower <= fill && fill <= range.upper;
        why += (inside ? " in " : " outside ") + percentRange(range.lower, range.upper);
    }
    return why;
}

}  // namespace

EventLog::EventLog(Session& session, std::ostream& out) : session_(session), out_(out) {}

void EventLog::contextChanged(const Comparison& comparison) {
    const WatchedContext& before = comparison.before;
    const WatchedContext& now = comparison.now;
    if (now.kind != before.kind)
        line("game " + std::string(gameKindText(now.kind)));
    if (now.eventPresent != before.eventPresent)
        line(now.eventPresent ? "event present" : "event none");
    for (const std::string& text : moduleLines(before, now))
        line(text);
    // The loop state and range below are placeholders unless a NimbrelPlugin is held.
    if (!now.nimbrel())
        return;
    // A NimbrelPlugin that has just arrived gets this line and the range's even if its values
    // equal the placeholders, Idle and 0-0, that stood there before.
    if (!before.nimbrel() || now.runState != before.runState)
        line("plug-in " + runStateText(now.runState));
    if (!before.nimbrel() || !sameRange(now.range, before.range))
        line(rangeText(now));
}

void EventLog::carsReplaced(const Comparison& /*comparison*/, const std::vector<WatchedCar>& cars) {
    // With no cars the line is just "cars 0".
    line("cars " + std::to_string(cars.size()) + (cars.empty() ? "" : ", all shown"));
}

void EventLog::carChanged(const Comparison& comparison, int index, const WatchedCar& before,
                          const WatchedCar& now) {
    // After a command the detector also reports cars whose fill or presence alone changed; those
    // get no line.
    if (now.sameFlags(before))
        return;
    const std::string name = "car " + std::to_string(index) + " ";
    const Seen seen = seenOf(now.hidden2, now.hiddenSelf);
    // Flags that disagree, such as 1 and 0, are printed as they are, in place of a reason.
    if (seen == Seen::HalfHidden) {
        line(name + std::string(seenText(seen)) + " (hidden2 " + std::to_string(now.hidden2) +
             ", hiddenSelf " + std::to_string(now.hiddenSelf) + ")");
        return;
    }
    // The reason needs the car itself: after a timer callback the detector refreshes only the
    // flags in `now`, so its fill may be an older one.
    const sim::Car& car = session_.world().car(index);
    line(name + std::string(seenText(seen)) + " (" + reason(car, seen, comparison) + ")");
}

// The stamp is the world's clock at the time of writing.
void EventLog::line(const std::string& text) {
    out_ << sim::clockText(session_.world().now()) << ' ' << text << '\n';
}

}  // namespace nimbrel_sim
