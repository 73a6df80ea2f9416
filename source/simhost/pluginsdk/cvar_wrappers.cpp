// The simulated SDK's console variables and timers.
#include "bakkesmod/wrappers/CVarManagerWrapper.h"
#include "bakkesmod/wrappers/CVarWrapper.h"
#include "sdk_internal.h"
#include "wrapper_value.h"

using sim::Call;
using sim::CVar;
using sim::WorldState;
using namespace sim::detail;

// --- CVarManagerWrapper: the address is the state of the world that made it. ---

CVarManagerWrapper::CVarManagerWrapper(std::uintptr_t address) : memory_address(address) {}
// Unlike CVarWrapper below, the manager counts neither its making nor its end, and destroying it
// leaves the world untouched.
CVarManagerWrapper::~CVarManagerWrapper() {}

CVarWrapper CVarManagerWrapper::registerCvar(std::string name, std::string defaultValue,
                                             std::string description, bool searchable, bool hasMin,
                                             float min, bool hasMax, float max, bool saveToConfig) {
    auto& world = objectOrFault<WorldState>(memory_address, Call::RegisterCvar,
                                            "null console-variable manager");
    // Recorded before the world registers the variable, so the call stands in the record ahead of
    // whatever registration does.
    record(Call::RegisterCvar, {}, 0.0, name);
    // The default and description are moved from here, so nothing below may read them. min and max
    // are passed on even when hasMin or hasMax is false; the flags tell whether they apply.
    CVar& cvar = world.registerCvar(name, {std::move(defaultValue), std::move(description),
                                           searchable, hasMin, min, hasMax, max, saveToConfig});
    return CVarWrapper(addressOf(&cvar));
}

// --- CVarWrapper: the address is the variable, owned by the world. ---

SIM_WRAPPER_VALUE(CVarWrapper, CVarWrapper, CVar)

namespace {
constexpr std::string_view nullVariable = "null console variable";
}

// Returns a copy of the text, which a later change of the variable does not alter.
std::string CVarWrapper::getStringValue() const {
    const auto& cvar = objectOrFault<CVar>(memory_address, Call::GetStringValue, nullVariable);
    record(Call::GetStringValue, {"cvar"}, 0.0, cvar.name);
    return cvar.value;
}

bool CVarWrapper::getBoolValue() const {
    const auto& cvar = objectOrFault<CVar>(memory_address, Call::GetBoolValue, nullVariable);
    // Converted once, so that the recorded 1 or 0 and the returned answer cannot differ.
    const bool value = sim::cvarTextAsBool(cvar.value);
    record(Call::GetBoolValue, {"cvar"}, value ? 1.0 : 0.0, cvar.name);
    return value;
}

// The order decides what is reported: a null variable faults first, then the call is recorded, and
// only then is the callback looked at.
void CVarWrapper::addOnValueChanged(std::function<void(std::string, CVarWrapper)> callback) {
    auto& cvar = objectOrFault<CVar>(memory_address, Call::AddOnValueChanged, nullVariable);
    record(Call::AddOnValueChanged, {"cvar"}, 0.0, cvar.name);
    // An empty std::function would throw only when invoked, far from the call that passed it.
    // Since fault() does not return, hook() gets only callable ones.
    if (!callback) {
        WrapperAccess::fault(Call::AddOnValueChanged, "console variable",
                             "the module called addOnValueChanged with an empty callback");
    }
    // The variable belongs to the world that exists: the one that made it.
    activeWorld->hook(cvar, std::move(callback));
}
