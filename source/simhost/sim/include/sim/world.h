// The simulated game world behind the SDK: cars, game, timers, console variables.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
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

struct WorldState;

// The simulated game and host services behind the SDK wrappers: the kind of
// game running, its event and cars, one-shot timers on a virtual clock, and
// console variables. The game wrapper, the console-variable manager and the
// car list carry the address of the world's state; the other wrappers carry
// the address of the actor or variable they stand for. One world exists at a
// time, and the wrappers count themselves, and record their faults, in it.
//
// This is the world's interface only: its state (sim/private/sim/world_state.h)
// is the SDK library's own, so that a change to it rebuilds that library
// alone, and not the programs and tests that use the world.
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
    std::shared_ptr<GameWrapper> gameWrapper() const;
    std::shared_ptr<CVarManagerWrapper> cvarManager() const;

    // --- game state ---
    void setGameKind(GameKind kind);
    GameKind gameKind() const;
    void setEventPresent(bool present);
    bool eventPresent() const;

    // Replaces the event's cars by `count` present cars, each with a boost
    // component at fill 0 and both flags 0.
    void setCarCount(int count);
    int carCount() const;
    // How many times setCarCount has replaced the cars, so that an observer
    // sees a replacement even when the count stays the same.
    std::uint64_t carsGeneration() const;
    // Throws std::out_of_range for an index outside the list.
    Car& car(int index);
    void setBoostFill(int index, float fill);  // gives the car a boost component if it lacks one
    void removeBoost(int index);

    // --- clock and timers ---
    Micros now() const;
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
    std::size_t pendingTimers() const;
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

    void setHostBehaviour(const HostBehaviour& behaviour);
    const HostBehaviour& hostBehaviour() const;

    // --- module ownership ---
    // An owner that no one has used yet.
    OwnerId newOwner();
    OwnerId currentOwner() const;
    // While alive, timers and callbacks registered are tagged with `owner`.
    class SIM_API OwnerScope {
    public:
        OwnerScope(World& world, OwnerId owner);
        OwnerScope(WorldState& state, OwnerId owner);
        OwnerScope(const OwnerScope&) = delete;
        OwnerScope& operator=(const OwnerScope&) = delete;
        ~OwnerScope();

    private:
        WorldState& state_;
        OwnerId saved_;
    };
    // Drops the timers and change callbacks that `owner` registered.
    void dropOwnedBy(OwnerId owner);

    // --- instrumentation ---
    Instrumentation& stats();
    // Sees every SDK call, after it is counted; none by default.
    void setCallObserver(std::function<void(const CallRecord&)> observer);
    // Runs after each timer callback returns, the clock at its due time;
    // none by default.
    void setTimerObserver(std::function<void()> observer);

    // --- host faults ---
    // Every fault so far, oldest first.
    const std::vector<FaultRecord>& faults() const;
    // The faults so far, which the world then forgets: for a test that makes
    // them on purpose.
    std::vector<FaultRecord> takeFaults();

private:
    std::unique_ptr<WorldState> state_;
};

// Reads a console variable's text as the host's bool: true when the whole
// text, surrounding white space aside, is a number other than zero.
SIM_API bool cvarTextAsBool(std::string_view text);

}  // namespace sim
