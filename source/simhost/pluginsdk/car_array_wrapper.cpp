// The simulated SDK's list of an event's cars.
#include "bakkesmod/wrappers/ArrayWrapper.h"

#include "sdk_internal.h"
#include "wrapper_value.h"

using sim::Call;
using namespace sim::detail;

// The address is the state of the world whose event owns the list; 0 is a null
// list.

SIM_WRAPPER_VALUE(ArrayWrapper<CarWrapper>, ArrayWrapper, CarArray)

std::int32_t ArrayWrapper<CarWrapper>::Count() const {
    auto& world = objectOrFault<sim::WorldState>(memory_address, Call::Count, "null car list");
    const std::int32_t count = world.carCount();
    record(Call::Count, {"cars"}, count);
    return count;
}

CarWrapper ArrayWrapper<CarWrapper>::Get(std::int32_t index) const {
    auto& world = objectOrFault<sim::WorldState>(memory_address, Call::Get, "null car list");
    record(Call::Get, {"cars"}, index);
    const int count = world.carCount();
    if (index < 0 || index >= count) [[unlikely]]
        WrapperAccess::outsideCarList(index, count);
    sim::Car& car = WrapperAccess::carAt(world, index);
    // A null element is a null car.
    return CarWrapper(car.present ? addressOf(&car) : std::uintptr_t{0});
}
