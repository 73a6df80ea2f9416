// What the simulated world holds, for the SDK library's own code only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/world.h"

namespace sim {

// The state behind World's interface: its game, cars, clock, timers, console
// variables, counters and faults. The SDK's wrappers read and write it
// directly, as the world's own code does, so that a call costs what it cost
// when this was World itself; the programs and tests that use the world see
// only World, and a change here rebuilds the SDK library alone.
struct WorldState {
    // The game wrapper and the console-variable manager carry the state's
    // address.
    explicit WorldState(World& world);
    WorldState(const WorldState&) = delete;
    WorldState& operator=(const WorldState&) = delete;

    int carCount() const { return static_cast<int>(cars.size()); }

    // Inline: the wrappers record every call, and most runs observe none.
    void record(Call call, const Target& target, double number, std::string_view text) {
        stats.countCall(call);
        if (observer)
            observe(call, target, number, text);
    }
    void observe(Call call, const Target& target, double number, std::string_view text);
    [[noreturn]] void fault(Call call, std::string target, std::string message);
    // A call on a null wrapper, called `target` in messages ("null car"):
    // recorded as a call, with `number`, as every call is, and then as the
    // fault it is.
    [[noreturn]] void nullCall(Call call, std::string target, double number);
    static std::string nullCallMessage(Call call, std::string_view target);

    void schedule(Micros delay, std::function<void(GameWrapper*)> callback);
    template <class GoOn>
    bool advanceAsking(Micros duration, GoOn goOn);

    CVar& registerCvar(const std::string& name, const CVarRegistration& registration);
    CVar* findCvar(std::string_view name);
    void hook(CVar& cvar, ChangeCallback callback);
    CVar& addCvar(const std::string& name, std::string value);
    std::string callbackText(const CVar& cvar, const std::string& previous) const;

    struct Timer {
        OwnerId owner;
        std::function<void(GameWrapper*)> callback;
    };

    World& world;  // whose state this is

    GameKind gameKind = GameKind::None;
    bool eventPresent = true;
    Actor event;
    std::vector<std::unique_ptr<Car>> cars;
    std::uint64_t carsGeneration = 0;

    Micros now = 0;
    std::uint64_t nextTimerSequence = 0;
    using Timers = std::map<std::pair<Micros, std::uint64_t>, Timer>;
    Timers timers;
    std::vector<Timers::node_type> spareTimers;

    std::map<std::string, std::unique_ptr<CVar>, std::less<>> cvars;

    HostBehaviour behaviour;

    OwnerId currentOwner = 0;
    OwnerId nextOwner = 1;
    Instrumentation stats;
    std::function<void(const CallRecord&)> observer;
    std::function<void()> timerObserver;
    std::vector<FaultRecord> faults;

    std::shared_ptr<GameWrapper> gameWrapper;
    std::shared_ptr<CVarManagerWrapper> cvarManager;
};

}  // namespace sim
