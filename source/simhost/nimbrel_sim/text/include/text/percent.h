// Fills and range ends as people read them: percentages.
#pragma once

#include <string>

namespace nimbrel_sim {

// Fills and range ends are fractions of a full tank, as the SDK has them;
// people read them as percentages. These write a fraction as the float's
// shortest decimal digits with the point moved two places right, in fixed
// notation at any size: 0.8 is "80", 0.0001 is "0.01", 21474836 is
// "2147483600", never "2.14748e+09" or "80.0000012". NaN is "NaN" and the
// infinities are "inf" and "-inf".
std::string percentNumber(float fraction);

// The same with its unit: "80 %" ("NaN" stays without one).
std::string percent(float fraction);

// A range of fills: "75-100 %", or "-5 to 100 %" where an end is negative or
// NaN, so that no minus sign reads as the dash between the ends.
std::string percentRange(float lower, float upper);

// A fill that the tank's scale, 0 to 100 %, does not hold, NaN included.
bool offTheScale(float fill);

}  // namespace nimbrel_sim
