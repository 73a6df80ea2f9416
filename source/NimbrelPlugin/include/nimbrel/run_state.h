// The hiding loop's state, which the tools that host the module read too.
#pragma once

#include <cstdint>

enum RunState : std::int32_t {
    Idle = 0,      // no chain of timer callbacks
    Running = 1,   // a chain is alive
    Stopping = 2,  // a chain is alive and its next tick ends it
};
