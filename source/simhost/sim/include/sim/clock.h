// The virtual clock's unit, and the one way the tools write an instant of it.
#pragma once

#include <cstdint>
#include <string>

#include "sim/sim_api.h"

namespace sim {

// The virtual clock counts microseconds from the start of a session.
using Micros = std::int64_t;

// An instant in seconds to the microsecond, as the trace, the host faults and
// --events write it: "4.100000".
SIM_API std::string clockText(Micros at);

// The same with its unit, as `show`, a run's progress line and the picture
// give an instant: "4.100000 s".
SIM_API std::string secondsText(Micros at);

}  // namespace sim
