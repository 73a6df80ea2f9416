#pragma once

#include <string>

#include "sim/instrumentation.h"

namespace nimbrel_sim {

// The match clock as the program's messages give it: seconds with six
// decimals, down to the microsecond ("12.300000").
std::string clockText(sim::Micros clock);

}  // namespace nimbrel_sim
