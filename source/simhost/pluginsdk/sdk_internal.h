#pragma once

// What the simulated wrappers share, and no one else sees.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "sim/world.h"

namespace sim::detail {

struct WrapperAccess {
    static void record(Call call, Target target = {}, double number = 0.0,
                       std::string_view text = {}) {
        if (World* world = World::activeOrNull())
            world->record(call, target, number, text);
    }

    // Records the fault in the world and throws HostFault.
    [[noreturn]] static void fault(Call call, std::string target, std::string message) {
        if (World* world = World::activeOrNull())
            world->fault(call, std::move(target), std::move(message));
        throw HostFault("no simulated world exists: " + message);
    }

    // Records the call on a null wrapper and its fault in the world, in one
    // call, and throws HostFault.
    [[noreturn]] static void nullCall(Call call, std::string target, double number = 0.0) {
        if (World* world = World::activeOrNull())
            world->nullCall(call, std::move(target), number);
        throw HostFault("no simulated world exists: " + World::nullCallMessage(call, target));
    }

    static Actor& event(World& world) { return world.event(); }
};

inline void record(Call call, Target target = {}, double number = 0.0, std::string_view text = {}) {
    WrapperAccess::record(call, target, number, text);
}

inline void countConstructed(Wrapper type) {
    if (World* world = World::activeOrNull())
        world->stats().constructed(type);
}

inline void countDestroyed(Wrapper type) {
    if (World* world = World::activeOrNull())
        world->stats().destroyed(type);
}

// A null actor wrapper remembers what it stands for, so that a fault can name
// it ("a null car"): made from 0, a wrapper of the family takes the address of
// a marker of its kind instead. Only a plain ActorWrapper stays at 0, the null
// actor.
enum class NullActor : std::uint8_t { GameEvent, Server, Vehicle, Car, Boost };
inline constexpr std::size_t nullActorKinds = static_cast<std::size_t>(NullActor::Boost) + 1;
inline char nullActorMarkers[nullActorKinds];

inline std::uintptr_t nullAddressOf(NullActor kind) {
    return reinterpret_cast<std::uintptr_t>(&nullActorMarkers[static_cast<std::size_t>(kind)]);
}

inline bool isNullAddress(std::uintptr_t address) {
    const auto first = reinterpret_cast<std::uintptr_t>(&nullActorMarkers[0]);
    return address == 0 || address - first < nullActorKinds;
}

// Gives a null address the marker of `kind`, which each level of a class
// hierarchy sets in turn, so that the most derived one stays; any other
// address stays as it is.
inline std::uintptr_t markNull(std::uintptr_t address, NullActor kind) {
    return isNullAddress(address) ? nullAddressOf(kind) : address;
}

// "null car", for a null actor address.
inline std::string nullActorName(std::uintptr_t address) {
    constexpr std::string_view names[nullActorKinds] = {
        "null game event", "null event", "null vehicle", "null car", "null boost component"};
    for (std::size_t kind = 0; kind < nullActorKinds; ++kind) {
        if (address == nullAddressOf(static_cast<NullActor>(kind)))
            return std::string(names[kind]);
    }
    return "null actor";
}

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
    if (object == nullptr)
        WrapperAccess::nullCall(call, std::string(nullTarget));
    return *object;
}

// The actor at an actor wrapper's address, or, when it is null, the fault of
// calling `call` on it, which names the null actor's kind (recorded as a call
// first, with `number`, as every call is).
template <class T>
T& actorOrFault(std::uintptr_t address, Call call, double number = 0.0) {
    T* actor = objectAt<T>(address);
    if (actor == nullptr)
        WrapperAccess::nullCall(call, nullActorName(address), number);
    return *actor;
}

}  // namespace sim::detail
