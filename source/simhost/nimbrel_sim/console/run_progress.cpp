// A long run's progress line, drawn on the prompt's terminal and wiped at its end.
#include "console/run_progress.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "console/terminal.h"
#include "sim/clock.h"

namespace nimbrel_sim {

namespace {

#if defined(_WIN32)
// The console's Ctrl-C ends the program there.
constexpr std::string_view stopHint;
#else
constexpr std::string_view stopHint = ", Ctrl-C stops it";
#endif

// The columns the line may take without wrapping, if the terminal says.
std::size_t lineColumns(std::FILE* terminal) {
    return usableColumns(terminal).value_or(std::string::npos);
}

}  // namespace

std::string progressText(sim::Micros start, sim::Micros reached, sim::Micros wanted) {
    const double share =
        wanted > start ? static_cast<double>(reached - start) / static_cast<double>(wanted - start)
                       : 1.0;
    char percent[16];
    std::snprintf(percent, sizeof percent, "%.1f", std::floor(share * 1000.0) / 10.0);
    return "clock " + sim::secondsText(reached) + " of " + sim::secondsText(wanted) + " (" +
           percent + " %)";
}

RunProgress::RunProgress(std::FILE* terminal, sim::Micros start, sim::Micros wanted)
    : terminal_(terminal), start_(start), wanted_(wanted), pace_(ProgressPace::Clock::now()) {}

RunProgress::~RunProgress() {
    if (drawnWidth_ == 0)
        return;
    const std::string blank(std::min(drawnWidth_, lineColumns(terminal_)), ' ');
    std::fprintf(terminal_, "\r%s\r", blank.c_str());
    std::fflush(terminal_);
}

void RunProgress::draw(sim::Micros clock) {
    // Plain text over the last line, which a carriage return and spaces
    // cover on any terminal; cut to the terminal's width, since a line that
    // wraps would leave its first row behind.
    const std::size_t columns = lineColumns(terminal_);
    std::string line = progressText(start_, clock, wanted_) + std::string(stopHint);
    line.resize(std::min(line.size(), columns));
    const std::size_t width = line.size();
    line.resize(std::max(width, std::min(drawnWidth_, columns)), ' ');
    drawnWidth_ = std::max(drawnWidth_, width);
    std::fprintf(terminal_, "\r%s", line.c_str());
    std::fflush(terminal_);
}

}  // namespace nimbrel_sim
