#include "session/wording.h"

#include <cstdio>

#include "session/percent.h"
#include "session/quoting.h"

namespace nimbrel_sim {

std::string_view gameKindText(sim::GameKind kind) {
    switch (kind) {
        case sim::GameKind::None:
            return "no game";
        case sim::GameKind::OfflineMatch:
            return "offline match";
        case sim::GameKind::OnlineMatch:
            return "online match";
        case sim::GameKind::Freeplay:
            return "freeplay";
        case sim::GameKind::CustomTraining:
            return "custom training";
    }
    return "unknown game";
}

std::string loopStateText(LoopState state) {
    switch (state) {
        case LoopState::Idle:
            return "off";
        case LoopState::Running:
            return "on";
        case LoopState::Stopping:
            return "on, stops at its next tick";
    }
    return "run state " + std::to_string(static_cast<int>(state));
}

std::string rangeText(sim::World& world, const RangeView& range) {
    std::string text = "range " + percentRange(range.lower, range.upper);
    if (const sim::CVar* variable = world.findCvar(rangeVariable))
        text += " (" + std::string(rangeVariable) + " " + quote(variable->value, 60) + ")";
    return text;
}

std::string clockText(sim::Micros at) {
    char text[40];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(at) / 1e6);
    return text;
}

}  // namespace nimbrel_sim
