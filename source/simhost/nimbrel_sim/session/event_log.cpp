#include "session/event_log.h"

#include <string>
#include <utility>

#include "session/session.h"
#include "session/wording.h"
#include "sim/clock.h"
#include "text/percent.h"

namespace nimbrel_sim {

EventLog::EventLog(Session& session, std::ostream& out)
    : session_(session),
      out_(out),
      context_(readContext()),
      carsGeneration_(session.world().carsGeneration()) {
    sim::World& world = session_.world();
    for (int index = 0; index < world.carCount(); ++index)
        cars_.push_back({world.car(index).hidden2, world.car(index).hiddenSelf});
}

void EventLog::callObserved(const sim::CallRecord& record) {
    if (record.call != sim::Call::SetHidden2 && record.call != sim::Call::SetbHiddenSelf)
        return;
    if (record.target.kind != "car")
        return;
    // A pass sets both flags of one car in a row: one note of it is enough.
    if (touched_.empty() || touched_.back() != record.target.index)
        touched_.push_back(record.target.index);
}

void EventLog::afterTimer() {
    const bool switchedOff = reportContext();
    for (const int index : touched_)
        reportCar(index, switchedOff);
    touched_.clear();
}

void EventLog::afterCommand() {
    const bool switchedOff = reportContext();
    touched_.clear();
    sim::World& world = session_.world();
    if (world.carsGeneration() != carsGeneration_) {
        carsGeneration_ = world.carsGeneration();
        // New cars start shown: one line says so for all of them.
        cars_.assign(static_cast<std::size_t>(world.carCount()), Flags{0, 0});
        line("cars " + std::to_string(world.carCount()) + (cars_.empty() ? "" : ", all shown"));
    }
    for (int index = 0; index < world.carCount(); ++index)
        reportCar(index, switchedOff);
}

EventLog::Context EventLog::readContext() const {
    const sim::World& world = session_.world();
    return {world.gameKind(), world.eventPresent(), session_.libraryOpen(), session_.holdsPlugin(),
            session_.pluginView()};
}

bool EventLog::reportContext() {
    const Context now = readContext();
    const Context before = std::exchange(context_, now);
    if (now.kind != before.kind)
        line("game " + std::string(gameKindText(now.kind)));
    if (now.eventPresent != before.eventPresent)
        line(now.eventPresent ? "event present" : "event none");

    // The host holds an object only while the library is open.
    if (before.holdsPlugin && !now.holdsPlugin)
        line("plug-in released");
    if (before.libraryOpen && !now.libraryOpen)
        line("module unloaded");
    if (!before.libraryOpen && now.libraryOpen && !now.holdsPlugin)
        line("module loaded, no plug-in object");
    if (!before.holdsPlugin && now.holdsPlugin)
        line(now.plugin ? "plug-in loaded"
                        : "plug-in loaded, not a NimbrelPlugin: its state is not read");
    if (!now.plugin)
        return false;
    if (!before.plugin || now.plugin->runState != before.plugin->runState)
        line("plug-in " + loopStateText(now.plugin->runState));
    if (!before.plugin || !sameRange(now.plugin->boostRange, before.plugin->boostRange))
        line(rangeText(session_.world(), now.plugin->boostRange));
    return before.plugin && before.plugin->runState == LoopState::Stopping &&
           now.plugin->runState == LoopState::Idle;
}

void EventLog::reportCar(int index, bool switchedOff) {
    sim::World& world = session_.world();
    if (index < 0 || index >= world.carCount() || static_cast<std::size_t>(index) >= cars_.size())
        return;
    const sim::Car& car = world.car(index);
    const Flags now{car.hidden2, car.hiddenSelf};
    Flags& before = cars_[static_cast<std::size_t>(index)];
    if (now == before)
        return;
    before = now;

    const std::string name = "car " + std::to_string(index) + " ";
    const Seen seen = seenOf(now.hidden2, now.hiddenSelf);
    if (seen == Seen::HalfHidden) {
        line(name + std::string(seenText(seen)) + " (hidden2 " + std::to_string(now.hidden2) +
             ", hiddenSelf " + std::to_string(now.hiddenSelf) + ")");
        return;
    }
    std::string why;
    if (seen == Seen::Shown && switchedOff) {
        why = "switched off";
    } else if (!car.boost) {
        why = "no boost component";
    } else {
        const float fill = car.boost->fill;
        why = "fill " + percent(fill);
        if (context_.plugin) {
            const RangeView& range = context_.plugin->boostRange;
            const bool inside = range.lower <= fill && fill <= range.upper;
            why += (inside ? " in " : " outside ") + percentRange(range.lower, range.upper);
        }
    }
    line(name + std::string(seenText(seen)) + " (" + why + ")");
}

void EventLog::line(const std::string& text) {
    out_ << sim::clockText(session_.world().now()) << ' ' << text << '\n';
}

}  // namespace nimbrel_sim
