// Splits a script line into words, and reads its numbers, fills and seconds.
#include "script/syntax.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "script/errors.h"
#include "script/text_escapes.h"
#include "text/quoting.h"

namespace nimbrel_sim {

namespace {

bool isSeparator(char c) {
    return c == ' ' || c == '\t';
}

// strtof needs a terminated string, and must use it whole; the words it gets
// have passed isDecimal, so C's other forms never reach it. A named value
// (nan, inf) is its own word.
bool convertWholeFloat(std::string_view word, float& value, bool& outOfRange) {
    const std::string copy(word);
    char* end = nullptr;
    errno = 0;
    value = std::strtof(copy.c_str(), &end);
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

bool isComment(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] == '#';
}

std::vector<Word> splitWords(std::string_view line) {
    if (isComment(line))
        return {};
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
        !convertWholeFloat(word, fill, outOfRange)) {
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
    constexpr std::int64_t microsPerSecond = 1'000'000;
    constexpr std::size_t fractionDigits = 6;  // down to the microsecond
    const auto refuse = [&] {
        return ScriptError("SECONDS must be a decimal number from 0 to " +
                           std::to_string(clockLimit / microsPerSecond) +
                           " (as in 2 or 0.25), not " + quote(word, 40));
    };
    if (!isDecimal(word, Decimal::Plain))
        throw refuse();
    // The digits themselves, not a binary fraction that is near them: a
    // double holds 0.0157 as a little less, and 0.0000005 as a little less
    // than half a microsecond.
    const std::size_t point = std::min(word.find('.'), word.size());
    std::string_view whole = word.substr(0, point);
    const std::string_view fraction = word.substr(std::min(point + 1, word.size()));
    whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
    // More whole digits than the limit has can only lie beyond it.
    if (whole.size() > std::to_string(clockLimit / microsPerSecond).size())
        throw refuse();
    std::int64_t micros = 0;
    for (const char digit : whole)
        micros = micros * 10 + (digit - '0');
    micros *= microsPerSecond;
    std::int64_t place = microsPerSecond;
    for (std::size_t at = 0; at < fractionDigits; ++at) {
        place /= 10;
        if (at < fraction.size())
            micros += (fraction[at] - '0') * place;
    }
    // Half up: what follows the sixth digit is half a microsecond or more
    // exactly when the seventh digit is 5 or more.
    if (fraction.size() > fractionDigits && fraction[fractionDigits] >= '5')
        ++micros;
    if (micros > clockLimit)
        throw refuse();
    return micros;
}

}  // namespace nimbrel_sim
