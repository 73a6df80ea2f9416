// How an instant of the virtual clock is written, for every tool alike.
#include "sim/clock.h"

#include <cstdio>

namespace sim {

std::string clockText(Micros at) {
    char text[40];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(at) / 1e6);
    return text;
}

std::string secondsText(Micros at) {
    return clockText(at) + " s";
}

}  // namespace sim
