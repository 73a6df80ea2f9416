// What the simulated wrappers share, and no one else sees.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "sim/active_world.h"
#include "sim/world_state.h"

namespace sim::detail {

struct WrapperAccess {
    static void record(Call call, const Target& target = {}, double number = 0.0,
                       std::string_view text = {}) {
        if (WorldState* world = activeWorld)
            world->record(call, target, number, text);
    }

    // The faults are defined apart from the wrappers (wrapper_faults.cpp),
    // so that what builds their text is paid only by a fault, and a
    // wrapper's own path makes no room for it.

    // Records the fault in the world and throws HostFault.
    [[noreturn]] static void fault(Call call, std::string target, std::string message);

    // Records the call on a null wrapper and its fault in the world, in one
    // call, and throws HostFault.
    [[noreturn]] static void nullCall(Call call, std::string_view target, double number = 0.0);

    // The fault of Get at an index outside a car list of `count` cars.
    [[noreturn]] static void outsideCarList(std::int32_t index, int count);

    // The car at an index that the caller has checked against the count.
    static Car& carAt(WorldState& world, int index) {
        return *world.cars[static_cast<std::size_t>(index)];
    }
};

inline void record(Call call, const Target& target = {}, double number = 0.0,
                   std::string_view text = {}) {
    WrapperAccess::record(call, target, number, text);
}

inline void countConstructed(Wrapper type) {
    if (WorldState* world = activeWorld)
        world->stats.constructed(type);
}

inline void countDestroyed(Wrapper type) {
    if (WorldState* world = activeWorld)
        world->stats.destroyed(type);
}

// A null actor wrapper remembers what it stands for, so that a fault can name
// it ("a null car"): made from 0, a wrapper of the family takes its kind's
// number, 1 to nullActorKinds, as its address instead, where no object can
// live. Only a plain ActorWrapper stays at 0, the null actor. One comparison
// then tells every null address apart from an object's.
#define SIM_NULL_ACTORS(KIND)          \
    KIND(GameEvent, "null game event") \
    KIND(Server, "null event")         \
    KIND(Vehicle, "null vehicle")      \
    KIND(Car, "null car")              \
    KIND(Boost, "null boost component")

#define SIM_NULL_ACTOR_ENUMERATOR(kind, name) kind,
#define SIM_NULL_ACTOR_NAME(kind, name) std::string_view{name},
#define SIM_NULL_ACTOR(kind, name) NullActor::kind,
enum class NullActor : std::uint8_t { SIM_NULL_ACTORS(SIM_NULL_ACTOR_ENUMERATOR) };
inline constexpr std::array nullActorNames{SIM_NULL_ACTORS(SIM_NULL_ACTOR_NAME)};
inline constexpr std::array allNullActors{SIM_NULL_ACTORS(SIM_NULL_ACTOR)};
#undef SIM_NULL_ACTOR_ENUMERATOR
#undef SIM_NULL_ACTOR_NAME
#undef SIM_NULL_ACTOR
inline constexpr std::size_t nullActorKinds = nullActorNames.size();

constexpr std::uintptr_t nullAddressOf(NullActor kind) {
    return static_cast<std::uintptr_t>(kind) + 1;
}

constexpr bool isNullAddress(std::uintptr_t address) {
    return address <= nullActorKinds;
}

// Gives a null address the marker of `kind`, which each level of a class
// hierarchy sets in turn, so that the most derived one stays; any other
// address stays as it is.
constexpr std::uintptr_t markNull(std::uintptr_t address, NullActor kind) {
    return isNullAddress(address) ? nullAddressOf(kind) : address;
}

// "null car", for a null actor address.
constexpr std::string_view nullActorName(std::uintptr_t address) {
    return address == 0 ? "null actor" : nullActorNames[address - 1];
}

// A kind added at the end of the list keeps its number among the null ones.
static_assert(isNullAddress(nullAddressOf(allNullActors.back())));
static_assert(nullActorName(nullAddressOf(allNullActors.back())) == nullActorNames.back());

// The object at a wrapper's address; null for a null address.
template <class T>
T* objectAt(std::uintptr_t address) {
    // A wrapper carries its object's address as a number, as the host's do.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return isNullAddress(address) ? nullptr : reinterpret_cast<T*>(address);
}

template <class T>
std::uintptr_t addressOf(T* object) {
    return reinterpret_cast<std::uintptr_t>(object);
}

// The object at a wrapper's address, or, when it is null, the fault of
// calling `call` on it (recorded as a call first, as every call is).
template <class T>
T& objectOrFault(std::uintptr_t address, Call call, std::string_view nullTarget) {
    T* object = objectAt<T>(address);
    if (object == nullptr) [[unlikely]]
        WrapperAccess::nullCall(call, nullTarget);
    return *object;
}

// The actor at an actor wrapper's address, or, when it is null, the fault of
// calling `call` on it, which names the null actor's kind (recorded as a call
// first, with `number`, as every call is).
template <class T>
T& actorOrFault(std::uintptr_t address, Call call, double number = 0.0) {
    T* actor = objectAt<T>(address);
    if (actor == nullptr) [[unlikely]]
        WrapperAccess::nullCall(call, nullActorName(address), number);
    return *actor;
}

}  // namespace sim::detail
