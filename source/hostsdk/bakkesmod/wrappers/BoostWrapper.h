// The SDK's handle to a car's boost component.
#pragma once

#include "bakkesmod/wrappers/ActorWrapper.h"

// A car's boost component.
class BAKKESMOD_SDK_API BoostWrapper : public ActorWrapper {
public:
    explicit BoostWrapper(std::uintptr_t address);
    BoostWrapper(const BoostWrapper& other);
    BoostWrapper& operator=(const BoostWrapper& other);
    ~BoostWrapper();

    // The fill of the tank as a fraction: 1.0 is a full tank.
    float GetPercentBoostFull() const;
};
