// The simulated game world: its cars, clock, timers and console variables.
#include "sim/world.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "sim/active_world.h"
#include "sim/module_call.h"
#include "sim/world_state.h"

namespace sim {

using detail::activeWorld;

// Runs a simulated game on a virtual clock: World's methods forward to, or work on, one WorldState
// that holds cars, timers, console variables and faults. The clock moves in advanceAsking, which
// takes due timers out of an ordered map and runs them; setCvar and hook run change callbacks.
// Timers and hooks are tagged with currentOwner when registered, run under that owner, and are
// removed by it in dropOwnedBy. Both shared wrappers carry the state's address, so the state must
// stay where it was built.
WorldState::WorldState(World& owner)
    : world(owner),
      gameWrapper(std::make_shared<GameWrapper>(reinterpret_cast<std::uintptr_t>(this))),
      cvarManager(std::make_shared<CVarManagerWrapper>(reinterpret_cast<std::uintptr_t>(this))) {
    event.target = {"event", -1};
}

World::World() {
    if (activeWorld != nullptr)
        throw std::logic_error("a simulated world is active already");
    state_ = std::make_unique<WorldState>(*this);
    // Set only once the state is complete: if building it throws, activeWorld stays null and a
    // later World can still be made.
    activeWorld = state_.get();
}

World::~World() {
    // Timers and hooks may hold wrapper values; drop them while the world is
    // still active so that their destructors are counted here.
    state_->timers.clear();
    state_->cvars.clear();
    // state_ is freed after this body, so the pointer is cleared first and never refers to a state
    // being destroyed.
    activeWorld = nullptr;
}

World* World::activeOrNull() {
    return activeWorld != nullptr ? &activeWorld->world : nullptr;
}

std::shared_ptr<GameWrapper> World::gameWrapper() const {
    return state_->gameWrapper;
}

std::shared_ptr<CVarManagerWrapper> World::cvarManager() const {
    return state_->cvarManager;
}

void World::setGameKind(GameKind kind) {
    state_->gameKind = kind;
}

GameKind World::gameKind() const {
    return state_->gameKind;
}

void World::setEventPresent(bool present) {
    state_->eventPresent = present;
}

bool World::eventPresent() const {
    return state_->eventPresent;
}

int World::carCount() const {
    return state_->carCount();
}

std::uint64_t World::carsGeneration() const {
    return state_->carsGeneration;
}

void World::setCarCount(int count) {
    if (count < 0)
        throw std::invalid_argument("a car count cannot be negative");
    // Comes after the check, so that a refused count changes neither the generation nor the cars.
    ++state_->carsGeneration;
    std::vector<std::unique_ptr<Car>>& cars = state_->cars;
    // Destroys every car, even when the count stays the same: a Car& taken from car() earlier must
    // not be used after this.
    cars.clear();
    cars.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        auto car = std::make_unique<Car>();
        car->target = {"car", index};
        car->boost = std::make_unique<Boost>();
        car->boost->target = {"boost", index};
        cars.push_back(std::move(car));
    }
}

Car& World::car(int index) {
    if (index < 0 || index >= carCount())
        throw std::out_of_range("no car with that index");
    return *state_->cars[static_cast<std::size_t>(index)];
}

void World::setBoostFill(int index, float fill) {
    Car& target = car(index);
    if (!target.boost) {
        // A component removed earlier left nothing behind, so the new one starts with both flags
        // 0.
        target.boost = std::make_unique<Boost>();
        target.boost->target = {"boost", index};
    }
    target.boost->fill = fill;
}

void World::removeBoost(int index) {
    car(index).boost.reset();
}

Micros World::delayToMicros(float seconds) {
    // Rounding absorbs the error of a float: 0.1f is slightly more than 0.1 and gives 100000.0015,
    // which becomes 100000.
    const double micros = std::round(static_cast<double>(seconds) * 1e6);
    if (!(micros > 0.0))
        return 0;  // negative, zero or NaN
    // Far beyond any clock, and far from overflowing when added to one.
    constexpr Micros never = Micros{1} << 62;
    // Compared as double before the cast, because converting a double beyond the integer's range
    // is undefined; infinity ends up at the limit too.
    return micros >= static_cast<double>(never) ? never : static_cast<Micros>(micros);
}

Micros World::now() const {
    return state_->now;
}

void World::schedule(Micros delay, std::function<void(GameWrapper*)> callback) {
    state_->schedule(delay, std::move(callback));
}

void WorldState::schedule(Micros delay, std::function<void(GameWrapper*)> callback) {
    // Tests against the room left instead of adding first, since the sum could overflow; a delay
    // that does not fit is due at the largest time.
    const Micros due = delay > std::numeric_limits<Micros>::max() - now
                           ? std::numeric_limits<Micros>::max()
                           : now + delay;
    // The sequence number makes each key unique and settles ties: at time 100, two delays of 50
    // give (150, 0) and (150, 1), which run in that order.
    const auto key = std::make_pair(due, nextTimerSequence++);
    if (spareTimers.empty()) {
        timers.emplace(key, Timer{currentOwner, std::move(callback)});
        return;
    }
    // Reuses a node set aside by reserveTimers or by a timer that ran. Its key may be changed only
    // while the node is outside a map.
    Timers::node_type node = std::move(spareTimers.back());
    spareTimers.pop_back();
    node.key() = key;
    node.mapped() = Timer{currentOwner, std::move(callback)};
    timers.insert(std::move(node));
}

void World::reserveTimers(std::size_t count) {
    WorldState& state = *state_;
    // Room for every node that exists, so that returning one is never what grows the list.
    state.spareTimers.reserve(state.timers.size() + state.spareTimers.size() + count);
    // Only a map can make map nodes, so a scratch one makes each and gives it up at once. The keys
    // are placeholders that schedule overwrites.
    WorldState::Timers scratch;
    for (std::size_t made = 0; made < count; ++made) {
        scratch.emplace(std::make_pair(Micros{0}, std::uint64_t{made}), WorldState::Timer{});
        state.spareTimers.push_back(scratch.extract(scratch.begin()));
    }
}

std::size_t World::pendingTimers() const {
    return state_->timers.size();
}

template <class GoOn>
bool WorldState::advanceAsking(Micros duration, GoOn goOn) {
    if (duration < 0)
        throw std::invalid_argument("the clock cannot go back");
    // Fixed before any callback runs. With the clock at 0 and a duration of 100, a timer due at 40
    // that schedules itself again after 40 runs at 40 and 80; the one for 120 stays pending.
    const Micros end = duration > std::numeric_limits<Micros>::max() - now
                           ? std::numeric_limits<Micros>::max()
                           : now + duration;
    // The first timer is looked up afresh on each turn, because a callback may schedule or drop
    // timers.
    while (!timers.empty() && timers.begin()->first.first <= end) {
        // For timers due at 10, 10 and 20, goOn is asked before the first 10 and before the 20. A
        // no at 20 leaves the clock at 10 and that timer still in the map.
        if (timers.begin()->first.first > now && !goOn())
            return false;
        // Out of the map before it runs, so pendingTimers no longer counts it and a dropOwnedBy
        // from inside the callback cannot destroy it.
        auto due = timers.extract(timers.begin());
        // Set before the callback, so that delays it schedules count from this timer's due time.
        now = due.key().first;
        {
            // The callback is the module's code, and so are its copy and
            // destruction.
            const ModuleCall call("in a timer callback of the module");
            // Declared after the note and before the owner scope: the callable is destroyed once
            // the owner is restored but while the note still stands.
            Timer timer = std::move(due.mapped());
            // A moved-from std::function may still hold something; null keeps the module's code
            // out of the spare node.
            due.mapped().callback = nullptr;
            // Spare before the callback runs, so that the timer it schedules reuses the node.
            spareTimers.push_back(std::move(due));
            World::OwnerScope scope(*this, timer.owner);
            // If this throws, the note and owner are restored, the timer is gone, the clock stays
            // at its due time and later timers remain pending.
            timer.callback(gameWrapper.get());
        }
        if (timerObserver)
            timerObserver();
    }
    now = end;
    return true;
}

void World::advance(Micros duration) {
    state_->advanceAsking(duration, [] { return true; });
}

bool World::advanceWhile(Micros duration, const std::function<bool()>& goOn) {
    return state_->advanceAsking(duration, [&goOn] { return goOn(); });
}

std::vector<Micros> World::pendingDueTimes() const {
    std::vector<Micros> due;
    due.reserve(state_->timers.size());
    for (const auto& [key, timer] : state_->timers)
        due.push_back(key.first);
    return due;
}

CVar& WorldState::addCvar(const std::string& name, std::string value) {
    auto cvar = std::make_unique<CVar>();
    cvar->name = name;
    cvar->value = std::move(value);
    // Callers look the name up first, so this inserts. The map holds pointers, so the variable's
    // address, which CVarWrapper carries, stays the same as others are added.
    return *cvars.emplace(name, std::move(cvar)).first->second;
}

CVar& World::registerCvar(const std::string& name, const CVarRegistration& registration) {
    return state_->registerCvar(name, registration);
}

CVar& WorldState::registerCvar(const std::string& name, const CVarRegistration& registration) {
    CVar* cvar = findCvar(name);
    // A text set before registration is where registration starts.
    if (cvar == nullptr)
        cvar = &addCvar(name, registration.defaultValue);
    // Only the first registration counts; a later one gets the same variable with its registration
    // and text untouched. Text "5" set beforehand survives a default of "1".
    if (!cvar->registered) {
        cvar->registered = true;
        cvar->registration = registration;
    }
    return *cvar;
}

void World::setCvar(const std::string& name, std::string text) {
    WorldState& state = *state_;
    CVar* cvar = state.findCvar(name);
    if (cvar == nullptr)
        cvar = &state.addCvar(name, {});
    // The new text is in place before any callback runs, so a callback that reads the variable
    // sees it.
    const std::string previous = std::exchange(cvar->value, std::move(text));
    if (!cvar->registered)
        return;
    // Compares text, not numbers: going from "1" to "1.0" is a change.
    if (state.behaviour.callbacksRun == HostBehaviour::CallbacksRun::OnChange &&
        previous == cvar->value)
        return;
    const ModuleCall call("in the module's change callback of the console variable",
                          cvar->name.c_str());
    // A callback may hook or drop callbacks; run the ones hooked before the change.
    const std::vector<CVar::Hook> hooks = cvar->hooks;
    // Since this walks a copy, a hook that an earlier callback drops still runs this time, and one
    // added now waits for the next change.
    for (const CVar::Hook& hook : hooks) {
        OwnerScope scope(state, hook.owner);
        // The text is worked out per hook: if an earlier callback sets the variable again, later
        // hooks told the new text hear the latest one, while the previous text stays that of this
        // change.
        hook.callback(state.callbackText(*cvar, previous),
                      CVarWrapper(reinterpret_cast<std::uintptr_t>(cvar)));
    }
}

std::string WorldState::callbackText(const CVar& cvar, const std::string& previous) const {
    switch (behaviour.callbackText) {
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
    return state_->findCvar(name);
}

CVar* WorldState::findCvar(std::string_view name) {
    auto found = cvars.find(name);
    return found == cvars.end() ? nullptr : found->second.get();
}

void World::hook(CVar& cvar, ChangeCallback callback) {
    state_->hook(cvar, std::move(callback));
}

void WorldState::hook(CVar& cvar, ChangeCallback callback) {
    // Stores a copy and calls the parameter below, so a callback that hooks the same variable can
    // grow the list without moving the callable being run.
    cvar.hooks.push_back({currentOwner, callback});
    if (behaviour.callWhenHooked) {
        // There is no previous text yet: the callback hears the current one.
        callback(callbackText(cvar, cvar.value),
                 CVarWrapper(reinterpret_cast<std::uintptr_t>(&cvar)));
    }
}

std::vector<std::string> World::cvarNames() const {
    std::vector<std::string> names;
    for (const auto& [name, cvar] : state_->cvars)
        names.push_back(name);
    return names;
}

void World::setHostBehaviour(const HostBehaviour& behaviour) {
    state_->behaviour = behaviour;
}

const HostBehaviour& World::hostBehaviour() const {
    return state_->behaviour;
}

OwnerId World::newOwner() {
    return state_->nextOwner++;
}

OwnerId World::currentOwner() const {
    return state_->currentOwner;
}

World::OwnerScope::OwnerScope(World& world, OwnerId owner) : OwnerScope(*world.state_, owner) {}

World::OwnerScope::OwnerScope(WorldState& state, OwnerId owner)
    : state_(state), saved_(state.currentOwner) {
    // Scopes must end in the reverse order of their start, as each puts back the owner it found.
    state_.currentOwner = owner;
}

World::OwnerScope::~OwnerScope() {
    state_.currentOwner = saved_;
}

// Call it while the owner's module is still loaded, because destroying a callback runs code of the
// callable it holds. The variables themselves stay, with text and registration.
void World::dropOwnedBy(OwnerId owner) {
    std::erase_if(state_->timers,
                  [owner](const auto& entry) { return entry.second.owner == owner; });
    for (auto& [name, cvar] : state_->cvars) {
        std::erase_if(cvar->hooks, [owner](const CVar::Hook& hook) { return hook.owner == owner; });
    }
}

Instrumentation& World::stats() {
    return state_->stats;
}

void World::setCallObserver(std::function<void(const CallRecord&)> observer) {
    state_->observer = std::move(observer);
}

void World::setTimerObserver(std::function<void()> observer) {
    state_->timerObserver = std::move(observer);
}

const std::vector<FaultRecord>& World::faults() const {
    return state_->faults;
}

std::vector<FaultRecord> World::takeFaults() {
    return std::exchange(state_->faults, {});
}

void WorldState::observe(Call call, const Target& target, double number, std::string_view text) {
    observer(CallRecord{now, call, target, number, text});
}

void WorldState::fault(Call call, std::string target, std::string message) {
    // Recorded before the throw, so the fault stays listed even if the exception is caught on its
    // way out.
    faults.push_back({now, call, std::move(target), std::move(message)});
    throw HostFault(formatFault(faults.back()));
}

void WorldState::nullCall(Call call, std::string target, double number) {
    record(call, {"null"}, number, {});
    // Built before target is moved into the fault, since the message needs its text.
    std::string message = nullCallMessage(call, target);
    fault(call, std::move(target), std::move(message));
}

std::string WorldState::nullCallMessage(Call call, std::string_view target) {
    return "the module called " + std::string(callName(call)) + " on a " + std::string(target);
}

bool cvarTextAsBool(std::string_view text) {
    // strtod needs a terminating null, which a string_view does not promise.
    const std::string copy(text);
    const char* begin = copy.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(begin, &end);
    if (end == begin)
        return false;
    // strtod skips leading white space itself, so only the trailing part is left to skip.
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r' || *end == '\f' ||
           *end == '\v') {
        ++end;
    }
    // Anything left over makes the text no number: " 2 " passes, "2x" does not. Comparing with the
    // size also catches text after an embedded null character.
    if (static_cast<std::size_t>(end - begin) != copy.size())
        return false;
    // NaN compares unequal to zero, so without its own test the text "nan" would read as true.
    return !std::isnan(value) && value != 0.0;
}

}  // namespace sim
