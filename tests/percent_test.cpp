// Fills and ranges as people read them: percentages in the float's own
// shortest digits, at any size in fixed notation.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "text/percent.h"

using namespace nimbrel_sim;

namespace {

// Checks how a fraction, where 1.0 is a full tank, turns into percent text, and which fractions
// count as off the scale. A table drives percentNumber, and the other tests compare single results
// of percent, percentRange and offTheScale. Zero of both signs, the smallest denormal and the
// non-finite values mark the edges.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

struct PercentCase {
    float fraction;
    const char* text;
};

TEST(Percent, ShortestDigitsWithThePointMoved) {
    const PercentCase cases[] = {
        {0.75f, "75"},
        {1.0f, "100"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        // Binary fractions whose product with 100 is no whole float.
        {0.8f, "80"},
        {0.07f, "7"},
        {0.333f, "33.3"},
        {0.001f, "0.1"},
        {0.0001f, "0.01"},
        {-0.25f, "-25"},
        {85.0f, "8500"},
        // The range's largest end, 2147483647 / 100 in single precision.
        {2147483647.0f / 100.0f, "2147483600"},
        {1e-7f, "0.00001"},
        {std::numeric_limits<float>::denorm_min(), "0.0000000000000000000000000000000000000000001"},
        {std::numeric_limits<float>::max(), "34028234663852885981170418348451692544000"},
        {nan, "NaN"},
        {inf, "inf"},
        {-inf, "-inf"},
    };
    for (const PercentCase& c : cases)
        EXPECT_EQ(percentNumber(c.fraction), c.text) << "fraction " << c.fraction;
}

TEST(Percent, CarriesItsUnitExceptForNaN) {
    EXPECT_EQ(percent(0.8f), "80 %");
    EXPECT_EQ(percent(nan), "NaN");
}

// The dash joins two plain numbers only. With -0.05 and 1 it would read "-5-100 %", so a minus
// sign at either end, or the NaN here, brings in "to".
TEST(Percent, RangeKeepsMinusSignsApartFromItsDash) {
    EXPECT_EQ(percentRange(0.75f, 1.0f), "75-100 %");
    // The ends keep the order they were given in; a reversed range is not sorted.
    EXPECT_EQ(percentRange(0.8f, 0.2f), "80-20 %");
    EXPECT_EQ(percentRange(0.01f, 2147483647.0f / 100.0f), "1-2147483600 %");
    EXPECT_EQ(percentRange(-0.05f, 1.0f), "-5 to 100 %");
    EXPECT_EQ(percentRange(0.5f, -0.5f), "50 to -50 %");
    EXPECT_EQ(percentRange(nan, 1.0f), "NaN to 100 %");
}

TEST(Percent, OffTheScaleOutsideAnEmptyToAFullTank) {
    EXPECT_FALSE(offTheScale(0.0f));
    EXPECT_FALSE(offTheScale(-0.0f));
    EXPECT_FALSE(offTheScale(0.5f));
    EXPECT_FALSE(offTheScale(1.0f));
    // The very next float above 1 is already off the scale, so the upper end is inclusive and has
    // no tolerance.
    EXPECT_TRUE(offTheScale(std::nextafter(1.0f, 2.0f)));
    EXPECT_TRUE(offTheScale(-std::numeric_limits<float>::denorm_min()));
    EXPECT_TRUE(offTheScale(85.0f));
    // Every ordered comparison with NaN is false, so testing only for below 0 or above 1 would
    // miss it.
    EXPECT_TRUE(offTheScale(nan));
    EXPECT_TRUE(offTheScale(inf));
    EXPECT_TRUE(offTheScale(-inf));
}

}  // namespace
