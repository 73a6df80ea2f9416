// The simulated game world: its cars, clock, timers and console variables.
#include "sim/world.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "sim/active_world.h"
#include "sim/module_call.h"

namespace sim {

using detail::activeWorld;

World::World()
    : gameWrapper_(std::make_shared<GameWrapper>(reinterpret_cast<std::uintptr_t>(this))),
      cvarManager_(std::make_shared<CVarManagerWrapper>(reinterpret_cast<std::uintptr_t>(this))) {
    if (activeWorld != nullptr)
        throw std::logic_error("a simulated world is active already");
    event_.target = {"event", -1};
    activeWorld = this;
}

World::~World() {
    // Timers and hooks may hold wrapper values; drop them while the world is
    // still active so that their destructors are counted here.
    timers_.clear();
    cvars_.clear();
    activeWorld = nullptr;
}

World* World::activeOrNull() {
    return activeWorld;
}

void World::setCarCount(int count) {
    if (count < 0)
        throw std::invalid_argument("a car count cannot be negative");
    ++carsGeneration_;
    cars_.clear();
    cars_.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        auto car = std::make_unique<Car>();
        car->target = {"car", index};
        car->boost = std::make_unique<Boost>();
        car->boost->target = {"boost", index};
        cars_.push_back(std::move(car));
    }
}

Car& World::car(int index) {
    if (index < 0 || index >= carCount())
        throw std::out_of_range("no car with that index");
    return *cars_[static_cast<std::size_t>(index)];
}

void World::setBoostFill(int index, float fill) {
    Car& target = car(index);
    if (!target.boost) {
        target.boost = std::make_unique<Boost>();
        target.boost->target = {"boost", index};
    }
    target.boost->fill = fill;
}

void World::removeBoost(int index) {
    car(index).boost.reset();
}

Micros World::delayToMicros(float seconds) {
    const double micros = std::round(static_cast<double>(seconds) * 1e6);
    if (!(micros > 0.0))
        return 0;  // negative, zero or NaN
    // Far beyond any clock, and far from overflowing when added to one.
    constexpr Micros never = Micros{1} << 62;
    return micros >= static_cast<double>(never) ? never : static_cast<Micros>(micros);
}

void World::schedule(Micros delay, std::function<void(GameWrapper*)> callback) {
    const Micros due = delay > std::numeric_limits<Micros>::max() - now_
                           ? std::numeric_limits<Micros>::max()
                           : now_ + delay;
    const auto key = std::make_pair(due, nextTimerSequence_++);
    if (spareTimers_.empty()) {
        timers_.emplace(key, Timer{currentOwner_, std::move(callback)});
        return;
    }
    Timers::node_type node = std::move(spareTimers_.back());
    spareTimers_.pop_back();
    node.key() = key;
    node.mapped() = Timer{currentOwner_, std::move(callback)};
    timers_.insert(std::move(node));
}

void World::reserveTimers(std::size_t count) {
    // Room for every node that exists, so that returning one is never what grows the list.
    spareTimers_.reserve(timers_.size() + spareTimers_.size() + count);
    Timers scratch;
    for (std::size_t made = 0; made < count; ++made) {
        scratch.emplace(std::make_pair(Micros{0}, std::uint64_t{made}), Timer{});
        spareTimers_.push_back(scratch.extract(scratch.begin()));
    }
}

template <class GoOn>
bool World::advanceAsking(Micros duration, GoOn goOn) {
    if (duration < 0)
        throw std::invalid_argument("the clock cannot go back");
    const Micros end = duration > std::numeric_limits<Micros>::max() - now_
                           ? std::numeric_limits<Micros>::max()
                           : now_ + duration;
    while (!timers_.empty() && timers_.begin()->first.first <= end) {
        if (timers_.begin()->first.first > now_ && !goOn())
            return false;
        auto due = timers_.extract(timers_.begin());
        now_ = due.key().first;
        {
            // The callback is the module's code, and so are its copy and
            // destruction.
            const ModuleCall call("in a timer callback of the module");
            Timer timer = std::move(due.mapped());
            due.mapped().callback = nullptr;
            // Spare before the callback runs, so that the timer it schedules reuses the node.
            spareTimers_.push_back(std::move(due));
            OwnerScope scope(*this, timer.owner);
            timer.callback(gameWrapper_.get());
        }
        if (timerObserver_)
            timerObserver_();
    }
    now_ = end;
    return true;
}

void World::advance(Micros duration) {
    advanceAsking(duration, [] { return true; });
}

bool World::advanceWhile(Micros duration, const std::function<bool()>& goOn) {
    return advanceAsking(duration, [&goOn] { return goOn(); });
}

std::vector<Micros> World::pendingDueTimes() const {
    std::vector<Micros> due;
    due.reserve(timers_.size());
    for (const auto& [key, timer] : timers_)
        due.push_back(key.first);
    return due;
}

CVar& World::addCvar(const std::string& name, std::string value) {
    auto cvar = std::make_unique<CVar>();
    cvar->name = name;
    cvar->value = std::move(value);
    return *cvars_.emplace(name, std::move(cvar)).first->second;
}

CVar& World::registerCvar(const std::string& name, const CVarRegistration& registration) {
    CVar* cvar = findCvar(name);
    // A text set before registration is where registration starts.
    if (cvar == nullptr)
        cvar = &addCvar(name, registration.defaultValue);
    if (!cvar->registered) {
        cvar->registered = true;
        cvar->registration = registration;
    }
    return *cvar;
}

void World::setCvar(const std::string& name, std::string text) {
    CVar* cvar = findCvar(name);
    if (cvar == nullptr)
        cvar = &addCvar(name, {});
    const std::string previous = std::exchange(cvar->value, std::move(text));
    if (!cvar->registered)
        return;
    if (behaviour_.callbacksRun == HostBehaviour::CallbacksRun::OnChange && previous == cvar->value)
        return;
    const ModuleCall call("in the module's change callback of the console variable",
                          cvar->name.c_str());
    // A callback may hook or drop callbacks; run the ones hooked before the change.
    const std::vector<CVar::Hook> hooks = cvar->hooks;
    for (const CVar::Hook& hook : hooks) {
        OwnerScope scope(*this, hook.owner);
        hook.callback(callbackText(*cvar, previous),
                      CVarWrapper(reinterpret_cast<std::uintptr_t>(cvar)));
    }
}

std::string World::callbackText(const CVar& cvar, const std::string& previous) const {
    switch (behaviour_.callbackText) {
        case HostBehaviour::CallbackText::Previous:
            return previous;
        case HostBehaviour::CallbackText::New:
            return cvar.value;
        case HostBehaviour::CallbackText::Empty:
            break;
    }
    return {};
}

CVar* World::findCvar(std::string_view name) {
    auto found = cvars_.find(name);
    return found == cvars_.end() ? nullptr : found->second.get();
}

void World::hook(CVar& cvar, ChangeCallback callback) {
    cvar.hooks.push_back({currentOwner_, callback});
    if (behaviour_.callWhenHooked) {
        // There is no previous text yet: the callback hears the current one.
        callback(callbackText(cvar, cvar.value),
                 CVarWrapper(reinterpret_cast<std::uintptr_t>(&cvar)));
    }
}

std::vector<std::string> World::cvarNames() const {
    std::vector<std::string> names;
    for (const auto& [name, cvar] : cvars_)
        names.push_back(name);
    return names;
}

World::OwnerScope::OwnerScope(World& world, OwnerId owner)
    : world_(world), saved_(world.currentOwner_) {
    world_.currentOwner_ = owner;
}

World::OwnerScope::~OwnerScope() {
    world_.currentOwner_ = saved_;
}

void World::dropOwnedBy(OwnerId owner) {
    std::erase_if(timers_, [owner](const auto& entry) { return entry.second.owner == owner; });
    for (auto& [name, cvar] : cvars_) {
        std::erase_if(cvar->hooks, [owner](const CVar::Hook& hook) { return hook.owner == owner; });
    }
}

void World::setCallObserver(std::function<void(const CallRecord&)> observer) {
    observer_ = std::move(observer);
}

void World::setTimerObserver(std::function<void()> observer) {
    timerObserver_ = std::move(observer);
}

void World::observe(Call call, const Target& target, double number, std::string_view text) {
    observer_(CallRecord{now_, call, target, number, text});
}

void World::fault(Call call, std::string target, std::string message) {
    faults_.push_back({now_, call, std::move(target), std::move(message)});
    throw HostFault(formatFault(faults_.back()));
}

void World::nullCall(Call call, std::string target, double number) {
    record(call, {"null"}, number, {});
    std::string message = nullCallMessage(call, target);
    fault(call, std::move(target), std::move(message));
}

std::string World::nullCallMessage(Call call, std::string_view target) {
    return "the module called " + std::string(callName(call)) + " on a " + std::string(target);
}

bool cvarTextAsBool(std::string_view text) {
    const std::string copy(text);
    const char* begin = copy.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(begin, &end);
    if (end == begin)
        return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r' || *end == '\f' ||
           *end == '\v') {
        ++end;
    }
    if (static_cast<std::size_t>(end - begin) != copy.size())
        return false;
    return !std::isnan(value) && value != 0.0;
}

}  // namespace sim
