// The SDK's handle to a vehicle, the base of a car.
#pragma once

#include "bakkesmod/wrappers/ActorWrapper.h"

class BAKKESMOD_SDK_API VehicleWrapper : public ActorWrapper {
public:
    explicit VehicleWrapper(std::uintptr_t address);
    VehicleWrapper(const VehicleWrapper& other);
    VehicleWrapper& operator=(const VehicleWrapper& other);
    ~VehicleWrapper();
};
