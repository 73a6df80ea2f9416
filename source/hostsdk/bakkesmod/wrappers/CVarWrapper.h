// The SDK's handle to one console variable.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "bakkesmod/sdk_api.h"

// A value handle to one of the host's console variables; copies read the same
// variable.
class BAKKESMOD_SDK_API CVarWrapper {
public:
    explicit CVarWrapper(std::uintptr_t address);
    CVarWrapper(const CVarWrapper& other);
    CVarWrapper& operator=(const CVarWrapper& other);
    ~CVarWrapper();

    std::string getStringValue() const;
    bool getBoolValue() const;

    // `callback` runs after every change of the value, with the host's text
    // argument and the variable itself.
    void addOnValueChanged(std::function<void(std::string, CVarWrapper)> callback);

private:
    std::uintptr_t memory_address;
};
