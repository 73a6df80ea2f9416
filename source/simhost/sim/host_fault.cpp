#include "sim/host_fault.h"

#include <cstdio>

namespace sim {

std::string formatFault(const FaultRecord& fault) {
    char clock[32];
    std::snprintf(clock, sizeof clock, "%.6f", static_cast<double>(fault.at) / 1e6);
    return std::string(clock) + ": " + fault.message;
}

}  // namespace sim
