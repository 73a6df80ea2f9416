// The SDK's handle to a game event.
#pragma once

#include "bakkesmod/wrappers/ActorWrapper.h"

class BAKKESMOD_SDK_API GameEventWrapper : public ActorWrapper {
public:
    explicit GameEventWrapper(std::uintptr_t address);
    GameEventWrapper(const GameEventWrapper& other);
    GameEventWrapper& operator=(const GameEventWrapper& other);
    ~GameEventWrapper();
};
