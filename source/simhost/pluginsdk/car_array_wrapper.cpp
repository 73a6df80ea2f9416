#include "bakkesmod/wrappers/ArrayWrapper.h"

#include <string>

#include "sdk_internal.h"

using sim::Call;
using sim::Wrapper;
using namespace sim::detail;

// The address is the world whose event owns the list; 0 is a null list.

ArrayWrapper<CarWrapper>::ArrayWrapper(std::uintptr_t address) : memory_address(address) {
    countConstructed(Wrapper::CarArray);
}
ArrayWrapper<CarWrapper>::ArrayWrapper(const ArrayWrapper& other)
    : memory_address(other.memory_address) {
    countConstructed(Wrapper::CarArray);
}
ArrayWrapper<CarWrapper>& ArrayWrapper<CarWrapper>::operator=(const ArrayWrapper& other) {
    memory_address = other.memory_address;
    return *this;
}
ArrayWrapper<CarWrapper>::~ArrayWrapper() {
    countDestroyed(Wrapper::CarArray);
}

std::int32_t ArrayWrapper<CarWrapper>::Count() const {
    auto& world = objectOrFault<sim::World>(memory_address, Call::Count, "null car list");
    const std::int32_t count = world.carCount();
    record(Call::Count, {"cars"}, count);
    return count;
}

CarWrapper ArrayWrapper<CarWrapper>::Get(std::int32_t index) const {
    auto& world = objectOrFault<sim::World>(memory_address, Call::Get, "null car list");
    record(Call::Get, {"cars"}, index);
    const int count = world.carCount();
    if (index < 0 || index >= count) {
        WrapperAccess::fault(Call::Get, "car list",
                             "the module called Get(" + std::to_string(index) +
                                 ") on a car list of " + std::to_string(count) +
                                 (count == 1 ? " car" : " cars"));
    }
    sim::Car& car = world.car(index);
    // A null element is a null car.
    return CarWrapper(car.present ? addressOf(&car) : std::uintptr_t{0});
}
