// The record of a call that a real host would punish.
#pragma once

#include <stdexcept>
#include <string>

#include "sim/instrumentation.h"
#include "sim/sim_api.h"

namespace sim {

// A call that a real host would punish, most likely by taking the game down:
// an operation on a null wrapper (other than its truth test, copy, assignment
// and destruction), an index outside a list, a timer with a negative or NaN
// delay or an empty callback, a change callback that is empty.
struct FaultRecord {
    Micros at;
    Call call;
    std::string target;   // what the call was made on: "null car", "car list", "game"
    std::string message;  // the whole account, after the clock
};

// "3.1 s: the module called SetHidden2 on a null car"
SIM_API std::string formatFault(const FaultRecord& fault);

// Thrown by the call that faulted, after the world recorded it, so that the
// caller stops where a real host would have crashed.
class SIM_API HostFault : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace sim
