// The list of SDK calls and wrapper values, counted and traced.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/clock.h"
#include "sim/sim_api.h"

namespace sim {

// Every SDK operation a plug-in can call, for counting and tracing: its
// enumerator, its name as the SDK spells it, and whether a trace line shows
// the number the call carries (a flag, an index, a delay, a value read). The
// enum, the count, the names and the trace all follow from this one list, so
// a call may be added anywhere in it.
#define SIM_SDK_CALLS(CALL)                                   \
    CALL(IsInGame, "IsInGame", true)                          \
    CALL(IsInOnlineGame, "IsInOnlineGame", true)              \
    CALL(IsInFreeplay, "IsInFreeplay", true)                  \
    CALL(IsInCustomTraining, "IsInCustomTraining", true)      \
    CALL(GetGameEventAsServer, "GetGameEventAsServer", false) \
    CALL(SetTimeout, "SetTimeout", true)                      \
    CALL(GetCars, "GetCars", false)                           \
    CALL(Count, "Count", true)                                \
    CALL(Get, "Get", true)                                    \
    CALL(GetBoostComponent, "GetBoostComponent", false)       \
    CALL(GetPercentBoostFull, "GetPercentBoostFull", true)    \
    CALL(SetHidden2, "SetHidden2", true)                      \
    CALL(SetbHiddenSelf, "SetbHiddenSelf", true)              \
    CALL(RegisterCvar, "registerCvar", false)                 \
    CALL(GetStringValue, "getStringValue", false)             \
    CALL(GetBoolValue, "getBoolValue", true)                  \
    CALL(AddOnValueChanged, "addOnValueChanged", false)

// The wrapper value types the SDK hands out, with their class names. Each
// level of a class hierarchy counts on its own: a CarWrapper is also a
// VehicleWrapper and an ActorWrapper.
#define SIM_SDK_WRAPPERS(WRAPPER)                 \
    WRAPPER(Actor, "ActorWrapper")                \
    WRAPPER(GameEvent, "GameEventWrapper")        \
    WRAPPER(Server, "ServerWrapper")              \
    WRAPPER(Vehicle, "VehicleWrapper")            \
    WRAPPER(Car, "CarWrapper")                    \
    WRAPPER(Boost, "BoostWrapper")                \
    WRAPPER(CarArray, "ArrayWrapper<CarWrapper>") \
    WRAPPER(CVar, "CVarWrapper")

#define SIM_ENUMERATOR(id, ...) id,
#define SIM_NAME(id, name, ...) std::string_view{name},
#define SIM_TRACES_NUMBER(id, name, tracesNumber) tracesNumber,
#define SIM_CALL(id, ...) Call::id,
#define SIM_WRAPPER(id, ...) Wrapper::id,

enum class Call : std::uint8_t { SIM_SDK_CALLS(SIM_ENUMERATOR) };
inline constexpr std::array callNames{SIM_SDK_CALLS(SIM_NAME)};
// Whether a trace line of each call shows its number.
inline constexpr std::array callTracesNumber{SIM_SDK_CALLS(SIM_TRACES_NUMBER)};
inline constexpr std::size_t callKinds = callNames.size();
// Every call, in the list's order.
inline constexpr std::array allCalls{SIM_SDK_CALLS(SIM_CALL)};

enum class Wrapper : std::uint8_t { SIM_SDK_WRAPPERS(SIM_ENUMERATOR) };
inline constexpr std::array wrapperNames{SIM_SDK_WRAPPERS(SIM_NAME)};
inline constexpr std::size_t wrapperKinds = wrapperNames.size();
inline constexpr std::array allWrappers{SIM_SDK_WRAPPERS(SIM_WRAPPER)};

#undef SIM_ENUMERATOR
#undef SIM_NAME
#undef SIM_TRACES_NUMBER
#undef SIM_CALL
#undef SIM_WRAPPER

// The last of each list has a counter, a name and a trace choice: a kind
// added at the end is counted as every other.
static_assert(static_cast<std::size_t>(allCalls.back()) + 1 == callKinds);
static_assert(callTracesNumber.size() == callKinds);
static_assert(static_cast<std::size_t>(allWrappers.back()) + 1 == wrapperKinds);

constexpr std::string_view callName(Call call) {
    return callNames[static_cast<std::size_t>(call)];
}

constexpr std::string_view wrapperName(Wrapper wrapper) {
    return wrapperNames[static_cast<std::size_t>(wrapper)];
}

// What a call was made on, for traces: "car 2", "boost 0", "event", a console
// variable's name.
struct Target {
    std::string_view kind;  // empty: the call has no target
    int index = -1;         // -1: the target has no index
};

// The views in a record are valid only while the observer that receives it
// runs; keep a copy (or a formatted line) beyond that.
struct CallRecord {
    Micros at;
    Call call;
    Target target;
    double number;          // the flag, index, delay, or value read; 0 when none
    std::string_view text;  // a name or text read; empty when none
};

SIM_API std::string formatCallRecord(const CallRecord& record);

struct WrapperCounts {
    std::int64_t constructed = 0;
    std::int64_t destroyed = 0;
    std::int64_t alive() const { return constructed - destroyed; }
};

class SIM_API Instrumentation {
public:
    void countCall(Call call) { ++calls_[static_cast<std::size_t>(call)]; }
    void constructed(Wrapper w) { ++wrappers_[static_cast<std::size_t>(w)].constructed; }
    void destroyed(Wrapper w) { ++wrappers_[static_cast<std::size_t>(w)].destroyed; }

    std::uint64_t calls(Call call) const { return calls_[static_cast<std::size_t>(call)]; }
    std::uint64_t totalCalls() const;
    const WrapperCounts& wrapper(Wrapper w) const { return wrappers_[static_cast<std::size_t>(w)]; }
    std::int64_t aliveWrappers() const;

    void reset();

private:
    std::array<std::uint64_t, callKinds> calls_{};
    std::array<WrapperCounts, wrapperKinds> wrappers_{};
};

}  // namespace sim
