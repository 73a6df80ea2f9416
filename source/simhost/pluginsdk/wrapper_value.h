// The counted special members that every simulated wrapper value shares.
#pragma once

// The special members of a wrapper value type, which count each value made
// and destroyed. The host's headers declare them, so they are defined here
// once for every type rather than written out for each.

#include <cstdint>

#include "sdk_internal.h"

// A type that holds the address itself. `Name` is the constructor's name,
// which differs from `Class` for a template's specialisation.
#define SIM_WRAPPER_VALUE(Class, Name, kind)                                 \
    Class::Name(std::uintptr_t address) : memory_address(address) {          \
        ::sim::detail::countConstructed(::sim::Wrapper::kind);               \
    }                                                                        \
    Class::Name(const Class& other) : memory_address(other.memory_address) { \
        ::sim::detail::countConstructed(::sim::Wrapper::kind);               \
    }                                                                        \
    auto Class::operator=(const Class& other)->Class& {                      \
        memory_address = other.memory_address;                               \
        return *this;                                                        \
    }                                                                        \
    Class::~Name() {                                                         \
        ::sim::detail::countDestroyed(::sim::Wrapper::kind);                 \
    }

// An actor type below `Base`: made from a null address, it takes the marker
// of its own null kind, so that the most derived level's stays.
#define SIM_ACTOR_VALUE(Class, Base, kind)                                                        \
    Class::Class(std::uintptr_t address) : Base(address) {                                        \
        memory_address = ::sim::detail::markNull(memory_address, ::sim::detail::NullActor::kind); \
        ::sim::detail::countConstructed(::sim::Wrapper::kind);                                    \
    }                                                                                             \
    Class::Class(const Class& other) : Base(other) {                                              \
        ::sim::detail::countConstructed(::sim::Wrapper::kind);                                    \
    }                                                                                             \
    auto Class::operator=(const Class& other)->Class& {                                           \
        Base::operator=(other);                                                                   \
        return *this;                                                                             \
    }                                                                                             \
    Class::~Class() {                                                                             \
        ::sim::detail::countDestroyed(::sim::Wrapper::kind);                                      \
    }
