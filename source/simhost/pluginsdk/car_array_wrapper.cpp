#include "bakkesmod/wrappers/ArrayWrapper.h"
#include "pluginsdk/sdk_internal.h"

using sim::Call;
using sim::Wrapper;
using namespace sim::detail;

// The address is the world whose event owns the list, or 0 for the empty
// list of a null event.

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
    auto* world = objectAt<sim::World>(memory_address);
    const std::int32_t count = world != nullptr ? world->carCount() : 0;
    record(Call::Count, {"cars"}, count);
    return count;
}

CarWrapper ArrayWrapper<CarWrapper>::Get(std::int32_t index) const {
    auto* world = objectAt<sim::World>(memory_address);
    record(Call::Get, {"cars"}, index);
    if (world == nullptr || index < 0 || index >= world->carCount())
        return CarWrapper(0);
    sim::Car& car = world->car(index);
    return CarWrapper(car.present ? addressOf(&car) : std::uintptr_t{0});
}
