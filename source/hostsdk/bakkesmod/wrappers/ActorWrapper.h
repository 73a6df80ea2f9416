// The base of the SDK's handles to the game's actors.
#pragma once

#include <cstdint>

#include "bakkesmod/sdk_api.h"

// A value handle to an actor of the running game. A default or zero address is
// the null actor; the truth test tells them apart.
class BAKKESMOD_SDK_API ActorWrapper {
public:
    explicit ActorWrapper(std::uintptr_t address);
    ActorWrapper(const ActorWrapper& other);
    ActorWrapper& operator=(const ActorWrapper& other);
    ~ActorWrapper();

    explicit operator bool() const;

    void SetHidden2(std::uint32_t flag);
    void SetbHiddenSelf(std::uint32_t flag);

protected:
    std::uintptr_t memory_address;
};
