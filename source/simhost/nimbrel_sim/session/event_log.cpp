#include "session/event_log.h"

#include <bit>
#include <string>
#include <utility>

#include "session/percent.h"
#include "session/session.h"
#include "session/wording.h"

namespace nimbrel_sim {

namespace {

// Bitwise, so that a NaN end equals itself and a change to one is seen.
bool sameRange(const std::optional<RangeView>& a, const std::optional<RangeView>& b) {
    if (!a || !b)
        return a.has_value() == b.has_value();
    return std::bit_cast<std::uint32_t>(a->lower) == std::bit_cast<std::uint32_t>(b->lower) &&
           std::bit_cast<std::uint32_t>(a->upper) == std::bit_cast<std::uint32_t>(b->upper);
}

}  // namespace

EventLog::EventLog(Session& session, std::ostream& out)
    : session_(session), out_(out), context_(readContext()) {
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
    // A count that moved is a replacement, whoever forgot to say so.
    if (carsReplaced_ || static_cast<std::size_t>(world.carCount()) != cars_.size()) {
        carsReplaced_ = false;
        // New cars start shown: one line says so for all of them.
        cars_.assign(static_cast<std::size_t>(world.carCount()), Flags{0, 0});
        line("cars " + std::to_string(world.carCount()) + (cars_.empty() ? "" : ", all shown"));
    }
    for (int index = 0; index < world.carCount(); ++index)
        reportCar(index, switchedOff);
}

EventLog::Context EventLog::readContext() const {
    const sim::World& world = session_.world();
    Context context{world.gameKind(), world.eventPresent(),
                    session_.libraryOpen() ? Stage::Released : Stage::NotLoaded, std::nullopt};
    if (const std::optional<PluginView> plugin = session_.pluginView()) {
        switch (plugin->runState) {
            case LoopState::Idle:
                context.stage = Stage::Off;
                break;
            case LoopState::Running:
                context.stage = Stage::On;
                break;
            case LoopState::Stopping:
                context.stage = Stage::Stopping;
                break;
        }
        context.range = plugin->boostRange;
    }
    return context;
}

bool EventLog::reportContext() {
    const Context now = readContext();
    const Context before = std::exchange(context_, now);
    if (now.kind != before.kind)
        line("game " + std::string(gameKindText(now.kind)));
    if (now.eventPresent != before.eventPresent)
        line(now.eventPresent ? "event present" : "event none");

    const auto holdsObject = [](Stage stage) {
        return stage != Stage::NotLoaded && stage != Stage::Released;
    };
    if (holdsObject(before.stage) && !holdsObject(now.stage))
        line("plug-in released");
    if (before.stage != Stage::NotLoaded && now.stage == Stage::NotLoaded)
        line("module unloaded");
    if (before.stage == Stage::NotLoaded && now.stage == Stage::Released)
        line("module loaded, no plug-in object");
    if (!holdsObject(before.stage) && holdsObject(now.stage))
        line("plug-in loaded");
    if (holdsObject(now.stage) && now.stage != before.stage) {
        const LoopState state = now.stage == Stage::Off  ? LoopState::Idle
                                : now.stage == Stage::On ? LoopState::Running
                                                         : LoopState::Stopping;
        line("plug-in " + loopStateText(state));
    }

    if (now.range && !sameRange(now.range, before.range))
        line(rangeText(session_.world(), *now.range));
    return before.stage == Stage::Stopping && now.stage == Stage::Off;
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

    const std::string name = "car " + std::to_string(index);
    if (!(now == Flags{1, 1}) && !(now == Flags{0, 0})) {
        line(name + " half hidden (hidden2 " + std::to_string(now.hidden2) + ", hiddenSelf " +
             std::to_string(now.hiddenSelf) + ")");
        return;
    }
    const bool hidden = now == Flags{1, 1};
    std::string why;
    if (!hidden && switchedOff) {
        why = "switched off";
    } else if (!car.boost) {
        why = "no boost component";
    } else {
        const float fill = car.boost->fill;
        why = "fill " + percent(fill);
        if (context_.range) {
            const bool inside = context_.range->lower <= fill && fill <= context_.range->upper;
            why += (inside ? " in " : " outside ") +
                   percentRange(context_.range->lower, context_.range->upper);
        }
    }
    line(name + (hidden ? " hidden (" : " shown (") + why + ")");
}

void EventLog::line(const std::string& text) {
    out_ << clockText(session_.world().now()) << ' ' << text << '\n';
}

}  // namespace nimbrel_sim
