// The actor wrapper family: each level counts its own values, and a null
// value made by the SDK remembers its most derived kind.

#include "bakkesmod/wrappers/ActorWrapper.h"
#include "bakkesmod/wrappers/BoostWrapper.h"
#include "bakkesmod/wrappers/CarWrapper.h"
#include "bakkesmod/wrappers/GameEventWrapper.h"
#include "bakkesmod/wrappers/ServerWrapper.h"
#include "bakkesmod/wrappers/VehicleWrapper.h"
#include "sdk_internal.h"

using sim::Actor;
using sim::Call;
using sim::Wrapper;
using namespace sim::detail;
using enum sim::detail::NullActor;

// --- ActorWrapper ---

ActorWrapper::ActorWrapper(std::uintptr_t address) : memory_address(address) {
    countConstructed(Wrapper::Actor);
}
ActorWrapper::ActorWrapper(const ActorWrapper& other) : memory_address(other.memory_address) {
    countConstructed(Wrapper::Actor);
}
ActorWrapper& ActorWrapper::operator=(const ActorWrapper& other) {
    memory_address = other.memory_address;
    return *this;
}
ActorWrapper::~ActorWrapper() {
    countDestroyed(Wrapper::Actor);
}

ActorWrapper::operator bool() const {
    return !isNullAddress(memory_address);
}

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

GameEventWrapper::GameEventWrapper(std::uintptr_t address) : ActorWrapper(address) {
    memory_address = markNull(memory_address, GameEvent);
    countConstructed(Wrapper::GameEvent);
}
GameEventWrapper::GameEventWrapper(const GameEventWrapper& other) : ActorWrapper(other) {
    countConstructed(Wrapper::GameEvent);
}
GameEventWrapper& GameEventWrapper::operator=(const GameEventWrapper& other) {
    ActorWrapper::operator=(other);
    return *this;
}
GameEventWrapper::~GameEventWrapper() {
    countDestroyed(Wrapper::GameEvent);
}

ServerWrapper::ServerWrapper(std::uintptr_t address) : GameEventWrapper(address) {
    memory_address = markNull(memory_address, Server);
    countConstructed(Wrapper::Server);
}
ServerWrapper::ServerWrapper(const ServerWrapper& other) : GameEventWrapper(other) {
    countConstructed(Wrapper::Server);
}
ServerWrapper& ServerWrapper::operator=(const ServerWrapper& other) {
    GameEventWrapper::operator=(other);
    return *this;
}
ServerWrapper::~ServerWrapper() {
    countDestroyed(Wrapper::Server);
}

ArrayWrapper<CarWrapper> ServerWrapper::GetCars() const {
    actorOrFault<Actor>(memory_address, Call::GetCars);
    record(Call::GetCars, {"event"});
    // The event's car list lives in the world.
    return ArrayWrapper<CarWrapper>(addressOf(sim::World::activeOrNull()));
}

// --- VehicleWrapper, CarWrapper ---

VehicleWrapper::VehicleWrapper(std::uintptr_t address) : ActorWrapper(address) {
    memory_address = markNull(memory_address, Vehicle);
    countConstructed(Wrapper::Vehicle);
}
VehicleWrapper::VehicleWrapper(const VehicleWrapper& other) : ActorWrapper(other) {
    countConstructed(Wrapper::Vehicle);
}
VehicleWrapper& VehicleWrapper::operator=(const VehicleWrapper& other) {
    ActorWrapper::operator=(other);
    return *this;
}
VehicleWrapper::~VehicleWrapper() {
    countDestroyed(Wrapper::Vehicle);
}

CarWrapper::CarWrapper(std::uintptr_t address) : VehicleWrapper(address) {
    memory_address = markNull(memory_address, Car);
    countConstructed(Wrapper::Car);
}
CarWrapper::CarWrapper(const CarWrapper& other) : VehicleWrapper(other) {
    countConstructed(Wrapper::Car);
}
CarWrapper& CarWrapper::operator=(const CarWrapper& other) {
    VehicleWrapper::operator=(other);
    return *this;
}
CarWrapper::~CarWrapper() {
    countDestroyed(Wrapper::Car);
}

BoostWrapper CarWrapper::GetBoostComponent() const {
    auto& car = actorOrFault<sim::Car>(memory_address, Call::GetBoostComponent);
    record(Call::GetBoostComponent, car.target);
    return BoostWrapper(addressOf(car.boost.get()));
}

// --- BoostWrapper ---

BoostWrapper::BoostWrapper(std::uintptr_t address) : ActorWrapper(address) {
    memory_address = markNull(memory_address, Boost);
    countConstructed(Wrapper::Boost);
}
BoostWrapper::BoostWrapper(const BoostWrapper& other) : ActorWrapper(other) {
    countConstructed(Wrapper::Boost);
}
BoostWrapper& BoostWrapper::operator=(const BoostWrapper& other) {
    ActorWrapper::operator=(other);
    return *this;
}
BoostWrapper::~BoostWrapper() {
    countDestroyed(Wrapper::Boost);
}

float BoostWrapper::GetPercentBoostFull() const {
    auto& boost = actorOrFault<sim::Boost>(memory_address, Call::GetPercentBoostFull);
    record(Call::GetPercentBoostFull, boost.target, boost.fill);
    return boost.fill;
}
