// How a host fault is written.
#include "sim/host_fault.h"

#include "sim/clock.h"

namespace sim {

std::string formatFault(const FaultRecord& fault) {
    return secondsText(fault.at) + ": " + fault.message;
}

}  // namespace sim
