#include "sim/instrumentation.h"

#include <cstdio>
#include <numeric>

namespace sim {

std::string_view callName(Call call) {
    switch (call) {
        case Call::IsInGame:
            return "IsInGame";
        case Call::IsInOnlineGame:
            return "IsInOnlineGame";
        case Call::IsInFreeplay:
            return "IsInFreeplay";
        case Call::IsInCustomTraining:
            return "IsInCustomTraining";
        case Call::GetGameEventAsServer:
            return "GetGameEventAsServer";
        case Call::SetTimeout:
            return "SetTimeout";
        case Call::GetCars:
            return "GetCars";
        case Call::Count:
            return "Count";
        case Call::Get:
            return "Get";
        case Call::GetBoostComponent:
            return "GetBoostComponent";
        case Call::GetPercentBoostFull:
            return "GetPercentBoostFull";
        case Call::SetHidden2:
            return "SetHidden2";
        case Call::SetbHiddenSelf:
            return "SetbHiddenSelf";
        case Call::RegisterCvar:
            return "registerCvar";
        case Call::GetStringValue:
            return "getStringValue";
        case Call::GetBoolValue:
            return "getBoolValue";
        case Call::AddOnValueChanged:
            return "addOnValueChanged";
    }
    return "?";
}

std::string_view wrapperName(Wrapper wrapper) {
    switch (wrapper) {
        case Wrapper::Actor:
            return "ActorWrapper";
        case Wrapper::GameEvent:
            return "GameEventWrapper";
        case Wrapper::Server:
            return "ServerWrapper";
        case Wrapper::Vehicle:
            return "VehicleWrapper";
        case Wrapper::Car:
            return "CarWrapper";
        case Wrapper::Boost:
            return "BoostWrapper";
        case Wrapper::CarArray:
            return "ArrayWrapper<CarWrapper>";
        case Wrapper::CVar:
            return "CVarWrapper";
    }
    return "?";
}

std::string formatCallRecord(const CallRecord& record) {
    char clock[32];
    std::snprintf(clock, sizeof clock, "%.6f", static_cast<double>(record.at) / 1e6);
    std::string line = clock;
    line += ' ';
    line += callName(record.call);
    if (!record.target.kind.empty()) {
        line += ' ';
        line += record.target.kind;
        if (record.target.index >= 0) {
            line += ' ';
            line += std::to_string(record.target.index);
        }
    }
    switch (record.call) {
        case Call::SetHidden2:
        case Call::SetbHiddenSelf:
        case Call::Get:
        case Call::Count:
        case Call::GetPercentBoostFull:
        case Call::SetTimeout:
        case Call::GetBoolValue:
        case Call::IsInGame:
        case Call::IsInOnlineGame:
        case Call::IsInFreeplay:
        case Call::IsInCustomTraining: {
            char number[32];
            std::snprintf(number, sizeof number, "%g", record.number);
            line += ' ';
            line += number;
            break;
        }
        default:
            break;
    }
    if (!record.text.empty()) {
        line += ' ';
        line += record.text;
    }
    return line;
}

std::uint64_t Instrumentation::totalCalls() const {
    return std::accumulate(calls_.begin(), calls_.end(), std::uint64_t{0});
}

std::int64_t Instrumentation::aliveWrappers() const {
    std::int64_t alive = 0;
    for (const WrapperCounts& counts : wrappers_)
        alive += counts.alive();
    return alive;
}

void Instrumentation::reset() {
    calls_ = {};
    wrappers_ = {};
}

}  // namespace sim
