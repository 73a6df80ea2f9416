#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bakkesmod/sdk_api.h"

namespace sim {

using Micros = std::int64_t;

// Every SDK operation a plug-in can call, for counting and tracing.
enum class Call : std::uint8_t {
    IsInGame,
    IsInOnlineGame,
    IsInFreeplay,
    IsInCustomTraining,
    GetGameEventAsServer,
    SetTimeout,
    GetCars,
    Count,
    Get,
    GetBoostComponent,
    GetPercentBoostFull,
    SetHidden2,
    SetbHiddenSelf,
    RegisterCvar,
    GetStringValue,
    GetBoolValue,
    AddOnValueChanged,
};
inline constexpr std::size_t callKinds = static_cast<std::size_t>(Call::AddOnValueChanged) + 1;

BAKKESMOD_SDK_API std::string_view callName(Call call);

// The wrapper value types the SDK hands out. Each level of a class hierarchy
// counts on its own: a CarWrapper is also a VehicleWrapper and an ActorWrapper.
enum class Wrapper : std::uint8_t {
    Actor,
    GameEvent,
    Server,
    Vehicle,
    Car,
    Boost,
    CarArray,
    CVar,
};
inline constexpr std::size_t wrapperKinds = static_cast<std::size_t>(Wrapper::CVar) + 1;

BAKKESMOD_SDK_API std::string_view wrapperName(Wrapper wrapper);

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

BAKKESMOD_SDK_API std::string formatCallRecord(const CallRecord& record);

struct WrapperCounts {
    std::int64_t constructed = 0;
    std::int64_t destroyed = 0;
    std::int64_t alive() const { return constructed - destroyed; }
};

class BAKKESMOD_SDK_API Instrumentation {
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
