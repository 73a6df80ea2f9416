// The choices a host makes for itself, which a plug-in must survive.
#pragma once

#include <cstdint>
#include <string_view>

#include "sim/sim_api.h"

namespace sim {

// What a host decides for itself about console-variable change callbacks. A
// plug-in must behave the same under every choice.
struct HostBehaviour {
    // The text a change callback gets as its first argument.
    enum class CallbackText : std::uint8_t { Previous, New, Empty };
    // Whether a set that leaves the text as it was runs the callbacks.
    enum class CallbacksRun : std::uint8_t { OnEverySet, OnChange };

    CallbackText callbackText = CallbackText::Previous;
    CallbacksRun callbacksRun = CallbacksRun::OnEverySet;
    // Runs each callback once as soon as it is hooked, with the current text.
    bool callWhenHooked = false;
};

SIM_API std::string_view callbackTextName(HostBehaviour::CallbackText text);
SIM_API std::string_view callbacksRunName(HostBehaviour::CallbacksRun run);

}  // namespace sim
