// The simulated game world behind the SDK: cars, game, timers, console variables.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bakkesmod/wrappers/CVarManagerWrapper.h"
#include "bakkesmod/wrappers/CVarWrapper.h"
#include "bakkesmod/wrappers/GameWrapper.h"
#include "sim/game_kind.h"
#include "sim/host_behaviour.h"
#include "sim/host_fault.h"
#include "sim/instrumentation.h"
#include "sim/sim_api.h"

namespace sim {

// Who registered a timer or a change callback, so that a host can drop what a
// module left behind when it unloads that module. 0 is the host itself.
using OwnerId = std::uint64_t;

struct Actor {
    std::uint32_t hidden2 = 0;
    std::uint32_t hiddenSelf = 0;
    Target target;
};

struct Boost : Actor {
    float fill = 0.0f;
};

struct Car : Actor {
    // False while the car list holds a null element in this car's place; the
    // car keeps its state meanwhile.
    bool present = true;
    std::unique_ptr<Boost> boost;
};

struct CVarRegistration {
    std::string defaultValue;
    std::string description;
    bool searchable = false;
    bool hasMin = false;
    float min = 0.0f;
    bool hasMax = false;
    float max = 0.0f;
    bool saveToConfig = false;
};

using ChangeCallback = std::function<void(std::string, CVarWrapper)>;

struct CVar {
    std::string name;
    std::string value;
    bool registered = false;
    CVarRegistration registration;
    struct Hook {
        OwnerId owner;
        ChangeCallback callback;
    };
    std::vector<Hook> hooks;
};

namespace detail {
struct WrapperAccess;
}

// The simulated game and host services behind the SDK wrappers: the kind of
// game running, its event and cars, one-shot timers on a virtual clock, and
// console variables. The game wrapper, the console-variable manager and the
// car list carry the world's address; the other wrappers carry the address of
// the actor or variable they stand for. One world exists at a time, and the
// wrappers count themselves, and record their faults, in it.
class SIM_API World {
public:
    // Throws std::logic_error while another world exists.
    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    // The world that exists; null when there is none.
    static World* activeOrNull();

    // The host's handles, to fill into a plug-in object.
    std::shared_ptr<GameWrapper> gameWrapper() const { return gameWrapper_; }
    std::shared_ptr<CVarManagerWrapper> cvarManager() const { return cvarManager_; }

    // --- game state ---
    void setGameKind(GameKind kind) { gameKind_ = kind; }
    GameKind gameKind() const { return gameKind_; }
    void setEventPresent(bool present) { eventPresent_ = present; }
    bool eventPresent() const { return eventPresent_; }

    // Replaces the event's cars by `count` present cars, each with a boost
    // component at fill 0 and both flags 0.
    void setCarCount(int count);
    int carCount() const { return static_cast<int>(cars_.size()); }
    // How many times setCarCount has replaced the cars, so that an observer
    // sees a replacement even when the count stays the same.
    std::uint64_t carsGeneration() const { return carsGeneration_; }
    // Throws std::out_of_range for an index outside the list.
    Car& car(int index);
    void setBoostFill(int index, float fill);  // gives the car a boost component if it lacks one
    void removeBoost(int index);

    // --- clock and timers ---
    Micros now() const { return now_; }
    // Runs every timer that falls due within `duration`, in due order (ties in
    // the order they were scheduled), including timers scheduled meanwhile;
    // the clock then stands at the end of the duration.
    void advance(Micros duration);
    // As advance, but asks `goOn` each time the clock is about to move on to
    // the timers of a later instant, never between two timers of one
    // instant. When it answers no, the advance stops there: the clock stands
    // at the last instant whose timers all ran (or where it stood), and the
    // world is as an advance to that instant would have left it. Returns
    // whether the whole duration passed.
    bool advanceWhile(Micros duration, const std::function<bool()>& goOn);
    // Delays are rounded to the nearest microsecond; huge ones never come.
    // The SDK refuses negative and NaN delays before they get here; should
    // one arrive, it runs at once.
    static Micros delayToMicros(float seconds);
    void schedule(Micros delay, std::function<void(GameWrapper*)> callback);
    // The storage of a timer that has run is kept for a later one. This sets
    // storage for `count` more timers aside now, so that the world allocates
    // nothing to schedule them; a callable too big for std::function's own
    // buffer is still allocated by the code that makes it.
    void reserveTimers(std::size_t count);
    std::size_t pendingTimers() const { return timers_.size(); }
    std::vector<Micros> pendingDueTimes() const;

    // --- console variables ---
    CVar& registerCvar(const std::string& name, const CVarRegistration& registration);
    // Sets the text; a registered variable then runs its change callbacks in
    // the order they were hooked, as the host behaviour says. An unregistered
    // one keeps the text for its registration.
    void setCvar(const std::string& name, std::string text);
    CVar* findCvar(std::string_view name);
    // Runs `callback` once at once when the host behaviour says so.
    void hook(CVar& cvar, ChangeCallback callback);
    std::vector<std::string> cvarNames() const;

    void setHostBehaviour(const HostBehaviour& behaviour) { behaviour_ = behaviour; }
    const HostBehaviour& hostBehaviour() const { return behaviour_; }

    // --- module ownership ---
    // An owner that no one has used yet.
    OwnerId newOwner() { return nextOwner_++; }
    OwnerId currentOwner() const { return currentOwner_; }
    // While alive, timers and callbacks registered are tagged with `owner`.
    class SIM_API OwnerScope {
    public:
        OwnerScope(World& world, OwnerId owner);
        OwnerScope(const OwnerScope&) = delete;
        OwnerScope& operator=(const OwnerScope&) = delete;
        ~OwnerScope();

    private:
        World& world_;
        OwnerId saved_;
    };
    // Drops the timers and change callbacks that `owner` registered.
    void dropOwnedBy(OwnerId owner);

    // --- instrumentation ---
    Instrumentation& stats() { return stats_; }
    // Sees every SDK call, after it is counted; none by default.
    void setCallObserver(std::function<void(const CallRecord&)> observer);
    // Runs after each timer callback returns, the clock at its due time;
    // none by default.
    void setTimerObserver(std::function<void()> observer);

    // --- host faults ---
    // Every fault so far, oldest first.
    const std::vector<FaultRecord>& faults() const { return faults_; }
    // The faults so far, which the world then forgets: for a test that makes
    // them on purpose.
    std::vector<FaultRecord> takeFaults() { return std::exchange(faults_, {}); }

private:
    // What only the SDK's wrappers do: record their calls and faults, and find
    // the event's actor and a car.
    friend struct detail::WrapperAccess;
    // Inline: the wrappers record every call, and most runs observe none.
    void record(Call call, const Target& target, double number, std::string_view text) {
        stats_.countCall(call);
        if (observer_)
            observe(call, target, number, text);
    }
    void observe(Call call, const Target& target, double number, std::string_view text);
    [[noreturn]] void fault(Call call, std::string target, std::string message);
    // A call on a null wrapper, called `target` in messages ("null car"):
    // recorded as a call, with `number`, as every call is, and then as the
    // fault it is.
    [[noreturn]] void nullCall(Call call, std::string target, double number);
    static std::string nullCallMessage(Call call, std::string_view target);
    Actor& event() { return event_; }

    template <class GoOn>
    bool advanceAsking(Micros duration, GoOn goOn);

    CVar& addCvar(const std::string& name, std::string value);
    std::string callbackText(const CVar& cvar, const std::string& previous) const;

    struct Timer {
        OwnerId owner;
        std::function<void(GameWrapper*)> callback;
    };

    GameKind gameKind_ = GameKind::None;
    bool eventPresent_ = true;
    Actor event_;
    std::vector<std::unique_ptr<Car>> cars_;
    std::uint64_t carsGeneration_ = 0;

    Micros now_ = 0;
    std::uint64_t nextTimerSequence_ = 0;
    using Timers = std::map<std::pair<Micros, std::uint64_t>, Timer>;
    Timers timers_;
    std::vector<Timers::node_type> spareTimers_;

    std::map<std::string, std::unique_ptr<CVar>, std::less<>> cvars_;

    HostBehaviour behaviour_;

    OwnerId currentOwner_ = 0;
    OwnerId nextOwner_ = 1;
    Instrumentation stats_;
    std::function<void(const CallRecord&)> observer_;
    std::function<void()> timerObserver_;
    std::vector<FaultRecord> faults_;

    std::shared_ptr<GameWrapper> gameWrapper_;
    std::shared_ptr<CVarManagerWrapper> cvarManager_;
};

// Reads a console variable's text as the host's bool: true when the whole
// text, surrounding white space aside, is a number other than zero.
SIM_API bool cvarTextAsBool(std::string_view text);

}  // namespace sim
