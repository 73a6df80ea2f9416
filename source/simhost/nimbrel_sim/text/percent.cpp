// Writes fractions of a tank as percentages, in their shortest decimal digits.
#include "text/percent.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace nimbrel_sim {

std::string percentNumber(float fraction) {
    if (std::isnan(fraction))
        return "NaN";
    if (std::isinf(fraction))
        return fraction > 0 ? "inf" : "-inf";
    // The largest float has 39 digits before its point and the smallest 45
    // after it: 64 characters hold either with room to spare.
    char digits[64];
    const std::to_chars_result written =
        std::to_chars(digits, digits + sizeof digits, fraction, std::chars_format::fixed);
    if (written.ec != std::errc())
        return "?";  // cannot happen with the room above
    std::string text(digits, written.ptr);

    const bool negative = text.front() == '-';
    std::string magnitude = negative ? text.substr(1) : text;
    const std::size_t point = magnitude.find('.');
    std::string whole = magnitude.substr(0, point);
    std::string fractional = point == std::string::npos ? "" : magnitude.substr(point + 1);
    // Times a hundred: two digits move from the fraction to the whole part.
    fractional.resize(std::max<std::size_t>(fractional.size(), 2), '0');
    whole += fractional.substr(0, 2);
    fractional.erase(0, 2);
    const std::size_t firstDigit = whole.find_first_not_of('0');
    whole.erase(0, firstDigit == std::string::npos ? whole.size() - 1 : firstDigit);
    const std::size_t lastDigit = fractional.find_last_not_of('0');
    fractional.erase(lastDigit == std::string::npos ? 0 : lastDigit + 1);

    return (negative ? "-" : "") + whole + (fractional.empty() ? "" : "." + fractional);
}

std::string percent(float fraction) {
    const std::string number = percentNumber(fraction);
    return std::isnan(fraction) ? number : number + " %";
}

std::string percentRange(float lower, float upper) {
    const auto plainEnd = [](float end) { return !std::isnan(end) && !std::signbit(end); };
    const bool plain = plainEnd(lower) && plainEnd(upper);
    return percentNumber(lower) + (plain ? "-" : " to ") + percentNumber(upper) + " %";
}

bool offTheScale(float fill) {
    return !(fill >= 0.0f && fill <= 1.0f);
}

}  // namespace nimbrel_sim
