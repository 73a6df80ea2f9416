// How a call record is written in the trace.
#include "sim/instrumentation.h"

#include <cstdio>
#include <numeric>

#include "sim/clock.h"

namespace sim {

// Writes one recorded call as a line of trace text, and sums or clears the counters that the
// wrappers raise. A line grows from left to right: clock, call name, target, number, text. Parts a
// record lacks leave no gap, so an index of -1 adds nothing after the target's kind.
std::string formatCallRecord(const CallRecord& record) {
    std::string line = clockText(record.at);
    line += ' ';
    line += callName(record.call);
    if (!record.target.kind.empty()) {
        line += ' ';
        line += record.target.kind;
        if (record.target.index >= 0) {
            line += ' ';
            line += std::to_string(record.target.index);
        }
    }
    // The kind of call decides this, not the value, so a flag that is off still shows as 0.
    if (callTracesNumber[static_cast<std::size_t>(record.call)]) {
        char number[32];
        std::snprintf(number, sizeof number, "%g", record.number);
        line += ' ';
        line += number;
    }
    if (!record.text.empty()) {
        line += ' ';
        line += record.text;
    }
    return line;
}

std::uint64_t Instrumentation::totalCalls() const {
    return std::accumulate(calls_.begin(), calls_.end(), std::uint64_t{0});
}

std::int64_t Instrumentation::aliveWrappers() const {
    std::int64_t alive = 0;
    for (const WrapperCounts& counts : wrappers_)
        alive += counts.alive();
    return alive;
}

void Instrumentation::reset() {
    calls_ = {};
    wrappers_ = {};
}

}  // namespace sim
