// The progress line of a long run at nimbrel-sim's prompt: what it says, and
// when it is drawn.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "console/run_progress.h"

namespace {

using nimbrel_sim::ProgressPace;
using nimbrel_sim::progressText;

TEST(ProgressText, GivesTheClockReachedTheClockWantedAndTheShareDone) {
    struct Case {
        sim::Micros start;
        sim::Micros reached;
        sim::Micros wanted;
        const char* text;
    };
    for (const Case& c : {
             Case{0, 0, 100'000'000, "clock 0 s of 100 s (0.0 %)"},
             // The share is of this run, not of the clock since 0.
             Case{10'000'000, 55'000'000, 110'000'000, "clock 55 s of 110 s (45.0 %)"},
             Case{0, 12'345'678'900, 100'000'000'000, "clock 12345.6789 s of 100000 s (12.3 %)"},
             // Cut, not rounded: 100 % only at the end.
             Case{0, 99'990'000, 100'000'000, "clock 99.99 s of 100 s (99.9 %)"},
             Case{0, 100'000'000, 100'000'000, "clock 100 s of 100 s (100.0 %)"},
             Case{0, 1, 3, "clock 0.000001 s of 0.000003 s (33.3 %)"},
             // A run of no time has nothing left to do.
             Case{5'000'000, 5'000'000, 5'000'000, "clock 5 s of 5 s (100.0 %)"},
         }) {
        EXPECT_EQ(progressText(c.start, c.reached, c.wanted), c.text);
    }
}

// The pace on a clock the test sets, reading it only as the pace asks.
class Pace : public testing::Test {
protected:
    using Clock = ProgressPace::Clock;

    // How many of `asks` asks, at `afterStart` into the run, say draw.
    int drawsAt(std::chrono::milliseconds afterStart, int asks) {
        int draws = 0;
        for (int ask = 0; ask < asks; ++ask) {
            draws += pace.due([&] {
                ++readings;
                return began + afterStart;
            });
        }
        return draws;
    }

    const Clock::time_point began = Clock::now();
    ProgressPace pace{began};
    int readings = 0;
};

TEST_F(Pace, DrawsOnceTheRunHasWorkedHalfASecondThenFiveTimesASecond) {
    using std::chrono::milliseconds;
    constexpr int bunch = ProgressPace::asksPerReading;
    EXPECT_EQ(drawsAt(milliseconds(0), bunch), 0);
    EXPECT_EQ(drawsAt(milliseconds(499), bunch), 0);
    EXPECT_EQ(drawsAt(milliseconds(500), bunch), 1);
    EXPECT_EQ(drawsAt(milliseconds(600), bunch), 0);
    EXPECT_EQ(drawsAt(milliseconds(699), bunch), 0);
    EXPECT_EQ(drawsAt(milliseconds(700), bunch), 1);
    // Late readings draw at once, and the next draw counts from them.
    EXPECT_EQ(drawsAt(milliseconds(5000), bunch), 1);
    EXPECT_EQ(drawsAt(milliseconds(5199), bunch), 0);
    EXPECT_EQ(drawsAt(milliseconds(5200), bunch), 1);
}

TEST_F(Pace, ReadsTheClockOnceABunchOfAsks) {
    constexpr int bunch = ProgressPace::asksPerReading;
    static_assert(bunch > 1);
    drawsAt(std::chrono::milliseconds(1000), bunch - 1);
    EXPECT_EQ(readings, 0);
    // The reading that comes is due: the bunch before it drew nothing.
    EXPECT_EQ(drawsAt(std::chrono::milliseconds(1000), 1), 1);
    EXPECT_EQ(readings, 1);
    drawsAt(std::chrono::milliseconds(1000), 10 * bunch);
    EXPECT_EQ(readings, 11);
}

}  // namespace
