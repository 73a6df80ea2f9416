#pragma once

// Helpers shared by the simulated wrapper implementations.

#include <cstdint>

#include "sim/world.h"

namespace sim::detail {

inline void countConstructed(Wrapper type) {
    if (World* world = World::activeOrNull())
        world->stats().constructed(type);
}

inline void countDestroyed(Wrapper type) {
    if (World* world = World::activeOrNull())
        world->stats().destroyed(type);
}

template <class T>
std::uintptr_t addressOf(T* object) {
    return reinterpret_cast<std::uintptr_t>(object);
}

template <class T>
T* objectAt(std::uintptr_t address) {
    return reinterpret_cast<T*>(address);
}

// Records a call made through a wrapper; calls made while no world is active
// go nowhere.
inline void record(Call call, Target target = {}, double number = 0.0, std::string_view text = {}) {
    if (World* world = World::activeOrNull())
        world->record(call, target, number, text);
}

}  // namespace sim::detail
