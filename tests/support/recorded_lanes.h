#pragma once

// A car's lane as the timeline recorded it, written out one sample a line, so
// that a test that compares lanes shows where they part.

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "timeline/recorder.h"

inline std::string describe(const std::optional<nimbrel_sim::CarState>& state) {
    if (!state)
        return "no car";
    std::ostringstream out;
    out << (state->present ? "present" : "null") << (state->hasBoost ? " fill " : " no boost ")
        << state->fill << " flags " << state->hidden2 << state->hiddenSelf;
    return out.str();
}

inline std::string describe(const std::vector<nimbrel_sim::CarSample>& lane) {
    std::string text;
    for (const nimbrel_sim::CarSample& sample : lane)
        text += std::to_string(sample.at) + ": " + describe(sample.state) + "\n";
    return text;
}
