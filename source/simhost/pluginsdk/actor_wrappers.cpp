// The actor wrapper family: each level counts its own values.

#include "bakkesmod/wrappers/ActorWrapper.h"
#include "bakkesmod/wrappers/BoostWrapper.h"
#include "bakkesmod/wrappers/CarWrapper.h"
#include "bakkesmod/wrappers/GameEventWrapper.h"
#include "bakkesmod/wrappers/ServerWrapper.h"
#include "bakkesmod/wrappers/VehicleWrapper.h"
#include "pluginsdk/sdk_internal.h"

using sim::Actor;
using sim::Call;
using sim::Wrapper;
using namespace sim::detail;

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
    return memory_address != 0;
}

void ActorWrapper::SetHidden2(std::uint32_t flag) {
    Actor* actor = objectAt<Actor>(memory_address);
    record(Call::SetHidden2, actor != nullptr ? actor->target : sim::Target{"null"}, flag);
    if (actor != nullptr)
        actor->hidden2 = flag;
}

void ActorWrapper::SetbHiddenSelf(std::uint32_t flag) {
    Actor* actor = objectAt<Actor>(memory_address);
    record(Call::SetbHiddenSelf, actor != nullptr ? actor->target : sim::Target{"null"}, flag);
    if (actor != nullptr)
        actor->hiddenSelf = flag;
}

// --- GameEventWrapper, ServerWrapper ---

GameEventWrapper::GameEventWrapper(std::uintptr_t address) : ActorWrapper(address) {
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
    record(Call::GetCars, {"event"});
    // The event's car list lives in the world; a null event has an empty list.
    return ArrayWrapper<CarWrapper>(memory_address != 0 ? addressOf(sim::World::activeOrNull())
                                                        : std::uintptr_t{0});
}

// --- VehicleWrapper, CarWrapper ---

VehicleWrapper::VehicleWrapper(std::uintptr_t address) : ActorWrapper(address) {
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
    return BoostWrapper(car != nullptr ? addressOf(car->boost.get()) : std::uintptr_t{0});
}

// --- BoostWrapper ---

BoostWrapper::BoostWrapper(std::uintptr_t address) : ActorWrapper(address) {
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
    const float fill = boost != nullptr ? boost->fill : 0.0f;
    record(Call::GetPercentBoostFull, boost != nullptr ? boost->target : sim::Target{"null"}, fill);
    return fill;
}
