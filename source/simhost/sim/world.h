#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bakkesmod/sdk_api.h"
#include "bakkesmod/wrappers/CVarManagerWrapper.h"
#include "bakkesmod/wrappers/CVarWrapper.h"
#include "bakkesmod/wrappers/GameWrapper.h"
#include "sim/instrumentation.h"

namespace sim {

enum class GameKind { None, OfflineMatch, OnlineMatch, Freeplay, CustomTraining };

BAKKESMOD_SDK_API std::string_view gameKindName(GameKind kind);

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

// The simulated game and host services behind the SDK wrappers: the kind of
// game running, its event and cars, one-shot timers on a virtual clock, and
// console variables. One world is active at a time; the SDK wrappers reach it
// through World::active().
class BAKKESMOD_SDK_API World {
public:
    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    // Throws std::logic_error when no world exists.
    static World& active();
    static World* activeOrNull();

    // The host's handles, to fill into a plug-in object.
    std::shared_ptr<GameWrapper> gameWrapper() const { return gameWrapper_; }
    std::shared_ptr<CVarManagerWrapper> cvarManager() const { return cvarManager_; }

    // --- game state ---
    void setGameKind(GameKind kind) { gameKind_ = kind; }
    GameKind gameKind() const { return gameKind_; }
    void setEventPresent(bool present) { eventPresent_ = present; }
    bool eventPresent() const { return eventPresent_; }
    Actor& event() { return event_; }

    // Replaces the event's cars by `count` present cars, each with a boost
    // component at fill 0 and both flags 0.
    void setCarCount(int count);
    int carCount() const { return static_cast<int>(cars_.size()); }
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
    // Delays are rounded to the nearest microsecond; negative or NaN ones run
    // at once, huge ones never.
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
    // Sets the text; a registered variable then runs its change callbacks, in
    // the order they were hooked, every time. An unregistered one keeps the
    // text for its registration.
    void setCvar(const std::string& name, std::string text);
    CVar* findCvar(std::string_view name);
    void hook(CVar& cvar, ChangeCallback callback);
    std::vector<std::string> cvarNames() const;

    // --- module ownership ---
    OwnerId currentOwner() const { return currentOwner_; }
    // While alive, timers and callbacks registered are tagged with `owner`.
    class BAKKESMOD_SDK_API OwnerScope {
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
    void record(Call call, Target target = {}, double number = 0.0, std::string_view text = {});

private:
    CVar& addCvar(const std::string& name, std::string value);

    struct Timer {
        OwnerId owner;
        std::function<void(GameWrapper*)> callback;
    };

    GameKind gameKind_ = GameKind::None;
    bool eventPresent_ = true;
    Actor event_;
    std::vector<std::unique_ptr<Car>> cars_;

    Micros now_ = 0;
    std::uint64_t nextTimerSequence_ = 0;
    using Timers = std::map<std::pair<Micros, std::uint64_t>, Timer>;
    Timers timers_;
    std::vector<Timers::node_type> spareTimers_;

    std::map<std::string, std::unique_ptr<CVar>, std::less<>> cvars_;

    OwnerId currentOwner_ = 0;
    Instrumentation stats_;
    std::function<void(const CallRecord&)> observer_;

    std::shared_ptr<GameWrapper> gameWrapper_;
    std::shared_ptr<CVarManagerWrapper> cvarManager_;
};

// Reads a console variable's text as the host's bool: true when the whole
// text, surrounding white space aside, is a number other than zero.
BAKKESMOD_SDK_API bool cvarTextAsBool(std::string_view text);

}  // namespace sim
