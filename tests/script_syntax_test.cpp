// How nimbrel-sim reads SECONDS: the decimal digits themselves, rounded once
// to the nearest microsecond, half up.

#include <gtest/gtest.h>

#include "script/errors.h"
#include "script/syntax.h"

using nimbrel_sim::parseSeconds;
using nimbrel_sim::ScriptError;

namespace {

struct Seconds {
    const char* word;
    sim::Micros micros;
};

TEST(Seconds, RoundToTheNearestMicrosecondHalfUpFromTheirDigits) {
    const Seconds cases[] = {
        {"2", 2'000'000},
        {"0.25", 250'000},
        {"0", 0},
        {"0.0157", 15'700},  // a double holds a little less
        {"0.0000005", 1},    // and here a little less than half
        {"0.0000004999999", 0},
        {"0.0000015", 2},
        {"0.0000025", 3},  // half up, not to even
        {"0.9999995", 1'000'000},
        {"1.0000004", 1'000'000},
        {"0.10000000000000000000000001", 100'000},     // digits past any double's
        {"00000000000000000000000000007", 7'000'000},  // leading zeros
        {"100000", 100'000'000'000},
        {"99999.9999995", 100'000'000'000},
        {"100000.0000004", 100'000'000'000},  // the limit holds for the rounded value
    };
    for (const Seconds& seconds : cases)
        EXPECT_EQ(parseSeconds(seconds.word), seconds.micros) << seconds.word;
}

TEST(Seconds, RefuseAnyOtherFormAndWhatRoundsBeyondTheLimit) {
    for (const char* word : {"2.", ".5", "", "-1", "+1", "1e3", "0x10", " 1", "1.2.3", "nan", "inf",
                             "100000.0000005", "100001", "1000000", "99999999999999999999"}) {
        EXPECT_THROW(parseSeconds(word), ScriptError) << '"' << word << '"';
    }
}

}  // namespace
