#include "bakkesmod/wrappers/CVarManagerWrapper.h"
#include "bakkesmod/wrappers/CVarWrapper.h"
#include "pluginsdk/sdk_internal.h"

using sim::Call;
using sim::CVar;
using sim::World;
using sim::Wrapper;
using namespace sim::detail;

// --- CVarManagerWrapper: the address is the world that made it. ---

CVarManagerWrapper::CVarManagerWrapper(std::uintptr_t address) : memory_address(address) {}
CVarManagerWrapper::~CVarManagerWrapper() {}

CVarWrapper CVarManagerWrapper::registerCvar(std::string name, std::string defaultValue,
                                             std::string description, bool searchable, bool hasMin,
                                             float min, bool hasMax, float max, bool saveToConfig) {
    auto* world = objectAt<World>(memory_address);
    record(Call::RegisterCvar, {}, 0.0, name);
    if (world == nullptr)
        return CVarWrapper(0);
    CVar& cvar = world->registerCvar(name, {std::move(defaultValue), std::move(description),
                                            searchable, hasMin, min, hasMax, max, saveToConfig});
    return CVarWrapper(addressOf(&cvar));
}

// --- CVarWrapper: the address is the variable, owned by the world. ---

CVarWrapper::CVarWrapper(std::uintptr_t address) : memory_address(address) {
    countConstructed(Wrapper::CVar);
}
CVarWrapper::CVarWrapper(const CVarWrapper& other) : memory_address(other.memory_address) {
    countConstructed(Wrapper::CVar);
}
CVarWrapper& CVarWrapper::operator=(const CVarWrapper& other) {
    memory_address = other.memory_address;
    return *this;
}
CVarWrapper::~CVarWrapper() {
    countDestroyed(Wrapper::CVar);
}

std::string CVarWrapper::getStringValue() const {
    auto* cvar = objectAt<CVar>(memory_address);
    if (cvar == nullptr) {
        record(Call::GetStringValue, {"null"});
        return {};
    }
    record(Call::GetStringValue, {"cvar"}, 0.0, cvar->name);
    return cvar->value;
}

bool CVarWrapper::getBoolValue() const {
    auto* cvar = objectAt<CVar>(memory_address);
    const bool value = cvar != nullptr && sim::cvarTextAsBool(cvar->value);
    record(Call::GetBoolValue, {"cvar"}, value ? 1.0 : 0.0,
           cvar != nullptr ? std::string_view(cvar->name) : std::string_view{});
    return value;
}

void CVarWrapper::addOnValueChanged(std::function<void(std::string, CVarWrapper)> callback) {
    auto* cvar = objectAt<CVar>(memory_address);
    record(Call::AddOnValueChanged, {"cvar"}, 0.0,
           cvar != nullptr ? std::string_view(cvar->name) : std::string_view{});
    if (cvar == nullptr)
        return;
    if (World* world = World::activeOrNull())
        world->hook(*cvar, std::move(callback));
}
