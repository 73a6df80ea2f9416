// How an instant of the virtual clock is written, for every tool alike.
#include "sim/clock.h"

#include <cstdio>
#include <string>

namespace sim {

std::string clockText(Micros at) {
    char text[40];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(at) / 1e6);
    return text;
}

std::string secondsText(Micros at) {
    // Whole microseconds, so that integers give every digit exactly.
    const Micros magnitude = at < 0 ? -at : at;
    std::string text = (at < 0 ? "-" : "") + std::to_string(magnitude / 1'000'000);
    if (const Micros fraction = magnitude % 1'000'000; fraction != 0) {
        std::string digits = std::to_string(fraction);
        digits.insert(0, 6 - digits.size(), '0');
        digits.erase(digits.find_last_not_of('0') + 1);
        text += "." + digits;
    }
    return text + " s";
}

}  // namespace sim
