// The lines that --events prints, from the changes the detector reports.
#include "session/event_log.h"

#include <string>

#include "session/session.h"
#include "session/wording.h"
#include "sim/clock.h"
#include "text/percent.h"

namespace nimbrel_sim {

namespace {

// Why a car is seen as it is.
std::string reason(const sim::Car& car, Seen seen, const Comparison& comparison) {
    // This comes before the boost check, so a car shown as the loop ends reads "switched off" even
    // when it has no boost component.
    if (seen == Seen::Shown && comparison.loopEnded())
        return "switched off";
    if (!car.boost)
        return "no boost component";
    const float fill = car.boost->fill;
    std::string why = "fill " + percent(fill);
    if (isNimbrel(comparison.now.plugin)) {
        const RangeView& range = comparison.now.range;
        // Both ends belong to the range: with 0.75 to 1, a fill of 0.75 is inside. A NaN fill
        // fails both comparisons and reads as outside.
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
    for (const std::string& text : pluginChangeLines(before.plugin, now.plugin))
        line(text);
    if (!isNimbrel(now.plugin))
        return;
    // The range is printed when the plug-in has just come into view or its bounds changed. If only
    // the variable's text changed, the other line says that the range stays. The bounds are
    // compared bitwise, so an unchanged NaN bound does not print a line at every report.
    if (!isNimbrel(before.plugin) || !sameRange(now.range, before.range))
        line(rangeText(now));
    else if (now.rangeVariableText != before.rangeVariableText)
        line(rangeStaysText(now));
}

void EventLog::carsReplaced(const Comparison& /*comparison*/, const std::vector<CarState>& cars) {
    // Two cars give "cars 2, all shown"; an empty list gives just "cars 0".
    line("cars " + std::to_string(cars.size()) + (cars.empty() ? "" : ", all shown"));
}

void EventLog::carChanged(const Comparison& comparison, int index, const CarState& before,
                          const CarState& now) {
    // The detector also reports changes in a car's other fields; those print nothing.
    if (now.sameFlags(before))
        return;
    const std::string name = "car " + std::to_string(index) + " ";
    const Seen seen = now.seen();
    // Neither hidden nor shown fits here, so the line gives both raw flags in place of a reason.
    if (seen == Seen::HalfHidden) {
        line(name + std::string(seenText(seen)) + " (hidden2 " + std::to_string(now.hidden2) +
             ", hiddenSelf " + std::to_string(now.hiddenSelf) + ")");
        return;
    }
    // The reason is worked out from the world's car as it is now, so `index` must still be valid
    // there.
    const sim::Car& car = session_.world().car(index);
    line(name + std::string(seenText(seen)) + " (" + reason(car, seen, comparison) + ")");
}

void EventLog::line(const std::string& text) {
    out_ << sim::clockText(session_.world().now()) << ' ' << text << '\n';
}

}  // namespace nimbrel_sim
