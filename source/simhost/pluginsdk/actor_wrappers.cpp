// The actor wrapper family: each level counts its own values, and a null
// value made by the SDK remembers its most derived kind.

#include "bakkesmod/wrappers/ActorWrapper.h"
#include "bakkesmod/wrappers/BoostWrapper.h"
#include "bakkesmod/wrappers/CarWrapper.h"
#include "bakkesmod/wrappers/GameEventWrapper.h"
#include "bakkesmod/wrappers/ServerWrapper.h"
#include "bakkesmod/wrappers/VehicleWrapper.h"
#include "sdk_internal.h"
#include "wrapper_value.h"

using sim::Actor;
using sim::Call;
using namespace sim::detail;

// --- ActorWrapper ---

SIM_WRAPPER_VALUE(ActorWrapper, ActorWrapper, Actor)

ActorWrapper::operator bool() const {
    // Comparing with 0 would not do: a null wrapper of a derived type holds its kind's marker. A
    // CarWrapper made from 0 holds 4, which is still within the null range of 0 to 5, so it tests
    // false.
    return !isNullAddress(memory_address);
}

// The flag is also handed to actorOrFault, so that a call on a null actor is recorded with the
// value the module passed.
void ActorWrapper::SetHidden2(std::uint32_t flag) {
    Actor& actor = actorOrFault<Actor>(memory_address, Call::SetHidden2, flag);
    record(Call::SetHidden2, actor.target, flag);
    actor.hidden2 = flag;
}

void ActorWrapper::SetbHiddenSelf(std::uint32_t flag) {
    Actor& actor = actorOrFault<Actor>(memory_address, Call::SetbHiddenSelf, flag);
    record(Call::SetbHiddenSelf, actor.target, flag);
    actor.hiddenSelf = flag;
}

// --- GameEventWrapper, ServerWrapper ---

SIM_ACTOR_VALUE(GameEventWrapper, ActorWrapper, GameEvent)

SIM_ACTOR_VALUE(ServerWrapper, GameEventWrapper, Server)

ArrayWrapper<CarWrapper> ServerWrapper::GetCars() const {
    // Called only for its null check; the actor it returns is not needed, since the list is
    // reached through the active world.
    actorOrFault<Actor>(memory_address, Call::GetCars);
    record(Call::GetCars, {"event"});
    // The event's car list lives in the world.
    return ArrayWrapper<CarWrapper>(addressOf(activeWorld));
}

// --- VehicleWrapper, CarWrapper ---

SIM_ACTOR_VALUE(VehicleWrapper, ActorWrapper, Vehicle)

SIM_ACTOR_VALUE(CarWrapper, VehicleWrapper, Car)

BoostWrapper CarWrapper::GetBoostComponent() const {
    // When the car holds no boost object the address is 0, and the BoostWrapper constructor turns
    // that into its own marker, 5. This call still succeeds; a later GetPercentBoostFull is what
    // faults, naming a null boost component.
    auto& car = actorOrFault<sim::Car>(memory_address, Call::GetBoostComponent);
    record(Call::GetBoostComponent, car.target);
    return BoostWrapper(addressOf(car.boost.get()));
}

// --- BoostWrapper ---

SIM_ACTOR_VALUE(BoostWrapper, ActorWrapper, Boost)

float BoostWrapper::GetPercentBoostFull() const {
    auto& boost = actorOrFault<sim::Boost>(memory_address, Call::GetPercentBoostFull);
    record(Call::GetPercentBoostFull, boost.target, boost.fill);
    return boost.fill;
}
