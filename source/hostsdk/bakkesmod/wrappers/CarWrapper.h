// The SDK's handle to a car, with its boost and its two hidden flags.
#pragma once

#include "bakkesmod/wrappers/BoostWrapper.h"
#include "bakkesmod/wrappers/VehicleWrapper.h"

class BAKKESMOD_SDK_API CarWrapper : public VehicleWrapper {
public:
    explicit CarWrapper(std::uintptr_t address);
    CarWrapper(const CarWrapper& other);
    CarWrapper& operator=(const CarWrapper& other);
    ~CarWrapper();

    // Null when the car has no boost component.
    BoostWrapper GetBoostComponent() const;
};
