#include "script/syntax.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "script/errors.h"
#include "script/text_escapes.h"
#include "session/quoting.h"

namespace nimbrel_sim {

namespace {

bool isSeparator(char c) {
    return c == ' ' || c == '\t';
}

// strtof and strtod need a terminated string, and must use it whole; the
// words they get have passed isDecimal, so C's other forms never reach them.
template <class Number, class Convert>
bool convertWhole(std::string_view word, Convert convert, Number& value, bool& outOfRange) {
    const std::string copy(word);
    char* end = nullptr;
    errno = 0;
    value = convert(copy.c_str(), &end);
    outOfRange = errno == ERANGE && std::isinf(value);
    return end == copy.c_str() + copy.size();
}

// How many decimal digits stand in `text` from `at` on.
std::size_t digitsAt(std::string_view text, std::size_t at) {
    std::size_t count = 0;
    while (at + count < text.size() && text[at + count] >= '0' && text[at + count] <= '9')
        ++count;
    return count;
}

enum class Decimal { Plain, SignAndExponent };

// Digits with an optional fraction (2, 0.25); with SignAndExponent also a
// leading minus and an exponent (-0.25, 2e7, 1e-3). No '+' in front, no
// hexadecimal, no bare point: one reading, whatever C's conversions accept.
bool isDecimal(std::string_view word, Decimal form) {
    std::size_t at = form == Decimal::SignAndExponent && word.starts_with('-') ? 1 : 0;
    const std::size_t whole = digitsAt(word, at);
    if (whole == 0)
        return false;
    at += whole;
    if (at < word.size() && word[at] == '.') {
        const std::size_t fraction = digitsAt(word, at + 1);
        if (fraction == 0)
            return false;
        at += 1 + fraction;
    }
    if (form == Decimal::SignAndExponent && at < word.size() &&
        (word[at] == 'e' || word[at] == 'E')) {
        ++at;
        if (at < word.size() && (word[at] == '-' || word[at] == '+'))
            ++at;
        const std::size_t exponent = digitsAt(word, at);
        if (exponent == 0)
            return false;
        at += exponent;
    }
    return at == word.size();
}

}  // namespace

std::vector<Word> splitWords(std::string_view line) {
    std::vector<Word> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isSeparator(line[at]))
            ++at;
        const std::size_t begin = at;
        while (at < line.size() && !isSeparator(line[at]))
            ++at;
        if (at > begin)
            words.push_back({line.substr(begin, at - begin), at});
    }
    if (!words.empty() && words.front().text.front() == '#')
        words.clear();
    return words;
}

std::string textAfter(std::string_view line, const Word& word) {
    if (word.end >= line.size())
        return {};
    return unescapeText(line.substr(word.end + 1));
}

std::int64_t parseWholeNumber(std::string_view word, std::string_view what, std::int64_t minimum,
                              std::int64_t maximum) {
    std::int64_t value = 0;
    const bool digitsOnly = !word.empty() && digitsAt(word, 0) == word.size();
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 10);
    if (!digitsOnly || error != std::errc{} || value < minimum || value > maximum) {
        throw ScriptError(std::string(what) + " must be a whole number from " +
                          std::to_string(minimum) + " to " + std::to_string(maximum) + ", not " +
                          quote(word, 40));
    }
    return value;
}

float parseFill(std::string_view word) {
    float fill = 0.0f;
    bool outOfRange = false;
    const bool named = word == "nan" || word == "inf" || word == "-inf";
    if (!(named || isDecimal(word, Decimal::SignAndExponent)) ||
        !convertWhole(word, std::strtof, fill, outOfRange)) {
        throw ScriptError(
            "FILL must be a decimal number (as in 0.5, -0.25 or 2e7), nan, inf, -inf or none, "
            "not " +
            quote(word, 40));
    }
    if (outOfRange) {
        throw ScriptError("FILL " + quote(word, 40) +
                          " is too large for a float; write inf for an infinite fill");
    }
    return fill;
}

sim::Micros parseSeconds(std::string_view word) {
    constexpr double limitSeconds = static_cast<double>(clockLimit) / 1e6;
    double seconds = 0.0;
    bool outOfRange = false;
    if (!isDecimal(word, Decimal::Plain) || !convertWhole(word, std::strtod, seconds, outOfRange) ||
        outOfRange || seconds > limitSeconds) {
        throw ScriptError("SECONDS must be a decimal number from 0 to " +
                          std::to_string(static_cast<std::int64_t>(limitSeconds)) +
                          " (as in 2 or 0.25), not " + quote(word, 40));
    }
    return static_cast<sim::Micros>(std::llround(seconds * 1e6));
}

}  // namespace nimbrel_sim
