// The SDK's view of one of the game's actor lists.
#pragma once

#include <cstdint>

#include "bakkesmod/sdk_api.h"
#include "bakkesmod/wrappers/CarWrapper.h"

// A live view of one of the game's actor lists; the SDK provides it for the
// element types it supports.
template <class T>
class ArrayWrapper;

template <>
class BAKKESMOD_SDK_API ArrayWrapper<CarWrapper> {
public:
    explicit ArrayWrapper(std::uintptr_t address);
    ArrayWrapper(const ArrayWrapper& other);
    ArrayWrapper& operator=(const ArrayWrapper& other);
    ~ArrayWrapper();

    std::int32_t Count() const;
    // An element may be the null car; an index outside the list gives one too.
    CarWrapper Get(std::int32_t index) const;

private:
    std::uintptr_t memory_address;
};
