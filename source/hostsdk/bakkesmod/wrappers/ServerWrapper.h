// The SDK's handle to the server side of a match, which lists its cars.
#pragma once

#include "bakkesmod/wrappers/ArrayWrapper.h"
#include "bakkesmod/wrappers/CarWrapper.h"
#include "bakkesmod/wrappers/GameEventWrapper.h"

// The running game event as seen by the server side of the match.
class BAKKESMOD_SDK_API ServerWrapper : public GameEventWrapper {
public:
    explicit ServerWrapper(std::uintptr_t address);
    ServerWrapper(const ServerWrapper& other);
    ServerWrapper& operator=(const ServerWrapper& other);
    ~ServerWrapper();

    ArrayWrapper<CarWrapper> GetCars() const;
};
