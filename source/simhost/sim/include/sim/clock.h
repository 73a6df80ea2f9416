// The virtual clock's unit, and the one way the tools write an instant of it.
#pragma once

#include <cstdint>
#include <string>

#include "sim/sim_api.h"

namespace sim {

// The virtual clock counts microseconds from the start of a session.
using Micros = std::int64_t;

// An instant in seconds to the microsecond, as the trace and --events write it
// at the start of each line, for scripts to read: "4.100000".
SIM_API std::string clockText(Micros at);

// An instant as people read it, in `show`, messages, a run's progress line
// and the picture: the shortest decimal that gives it to the microsecond,
// with its unit: "4.1 s", "100000 s", "0.000001 s".
SIM_API std::string secondsText(Micros at);

}  // namespace sim
