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

namespace {
// The actor that a flag setter acts on; recorded first, so that a trace shows
// even the call that faults.
Actor& flagTarget(std::uintptr_t address, Call call, std::uint32_t flag) {
    Actor* actor = objectAt<Actor>(address);
    record(call, actor != nullptr ? actor->target : sim::Target{"null"}, flag);
    if (actor == nullptr)
        nullFault(call, nullActorName(address));
    return *actor;
}
}  // namespace

void ActorWrapper::SetHidden2(std::uint32_t flag) {
    flagTarget(memory_address, Call::SetHidden2, flag).hidden2 = flag;
}

void ActorWrapper::SetbHiddenSelf(std::uint32_t flag) {
    flagTarget(memory_address, Call::SetbHiddenSelf, flag).hiddenSelf = flag;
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
    const bool present = !isNullAddress(memory_address);
    record(Call::GetCars, {present ? "event" : "null"});
    if (!present)
        nullFault(Call::GetCars, nullActorName(memory_address));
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
    auto* car = objectAt<sim::Car>(memory_address);
    record(Call::GetBoostComponent, car != nullptr ? car->target : sim::Target{"null"});
    if (car == nullptr)
        nullFault(Call::GetBoostComponent, nullActorName(memory_address));
    return BoostWrapper(addressOf(car->boost.get()));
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
    auto* boost = objectAt<sim::Boost>(memory_address);
    if (boost == nullptr) {
        record(Call::GetPercentBoostFull, {"null"});
        nullFault(Call::GetPercentBoostFull, nullActorName(memory_address));
    }
    record(Call::GetPercentBoostFull, boost->target, boost->fill);
    return boost->fill;
}
