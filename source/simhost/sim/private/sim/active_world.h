// The world that exists, for the SDK library's own code only.
#pragma once

#include "sim/world_state.h"

namespace sim::detail {

// Every SDK call and every wrapper value reads it. A variable that the
// library keeps to itself is read in one instruction, where
// World::activeOrNull, exported, is a call through the library's own table
// of imports.
inline WorldState* activeWorld = nullptr;

}  // namespace sim::detail
