// A long run's progress line at the prompt, and how often it is drawn.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

#include "sim/clock.h"

namespace nimbrel_sim {

// Where a run stands: "clock 12.300000 s of 100.000000 s (12.3 %)". The
// share done is cut, not rounded, so that 100 % means done.
std::string progressText(sim::Micros start, sim::Micros reached, sim::Micros wanted);

// When a run's progress line is drawn: once the run has worked for half a
// second, so that a short run shows none, then a few times a second. It
// reads the wall clock only every so many asks, so that a run of cheap
// timers pays for a reading once a bunch.
class ProgressPace {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds shownAfter{500};
    static constexpr std::chrono::milliseconds redrawnEvery{200};
    static constexpr int asksPerReading = 16;

    explicit ProgressPace(Clock::time_point began) : next_(began + shownAfter) {}

    // Whether to draw now; `now` reads the clock, once in asksPerReading
    // asks.
    template <class Now>
    bool due(Now now) {
        if (++asks_ < asksPerReading)
            return false;
        asks_ = 0;
        const Clock::time_point reading = now();
        if (reading < next_)
            return false;
        next_ = reading + redrawnEvery;
        return true;
    }

private:
    Clock::time_point next_;
    int asks_ = 0;
};

// The progress line of one run at the prompt, on the terminal where the
// prompt shows, never on standard output: drawn as the pace says, each time
// over the last, and wiped when the run ends, however it ends.
class RunProgress {
public:
    // No line at all when `terminal` is null.
    RunProgress(std::FILE* terminal, sim::Micros start, sim::Micros wanted);
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    // From the run, each time its clock is about to move on.
    void reached(sim::Micros clock) {
        if (terminal_ != nullptr && pace_.due(ProgressPace::Clock::now))
            draw(clock);
    }

private:
    void draw(sim::Micros clock);

    std::FILE* terminal_;
    sim::Micros start_;
    sim::Micros wanted_;
    ProgressPace pace_;
    std::size_t drawnWidth_ = 0;  // the columns the line covers, 0 before it is drawn
};

}  // namespace nimbrel_sim
