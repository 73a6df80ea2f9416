/*
 * Divides a count of microseconds by 1e6 and prints six decimals: 4100000 becomes "4.100000".
 */
#include "session/clock_text.h"

#include <cstdio>

namespace nimbrel_sim {

std::string clockText(sim::Micros clock) {
    char text[40];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(clock) / 1e6);
    return text;
}

}  // namespace nimbrel_sim
