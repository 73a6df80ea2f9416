// The SDK's handle to the host's console variables and timers.
#pragma once

#include <cstdint>
#include <string>

#include "bakkesmod/sdk_api.h"
#include "bakkesmod/wrappers/CVarWrapper.h"

// The host's registry of console variables. The host owns it and hands the
// plug-in a shared handle.
class BAKKESMOD_SDK_API CVarManagerWrapper {
public:
    explicit CVarManagerWrapper(std::uintptr_t address);
    CVarManagerWrapper(const CVarManagerWrapper&) = delete;
    CVarManagerWrapper& operator=(const CVarManagerWrapper&) = delete;
    ~CVarManagerWrapper();

    // Makes the named variable, or returns it when it exists already.
    CVarWrapper registerCvar(std::string name, std::string defaultValue, std::string description,
                             bool searchable, bool hasMin, float min, bool hasMax, float max,
                             bool saveToConfig);

private:
    std::uintptr_t memory_address;
};
