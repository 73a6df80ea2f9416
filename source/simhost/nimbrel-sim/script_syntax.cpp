/*
 * Splits script lines into words and turns words into the numbers and text that commands take.
 * splitWords notes where each word ends, and textAfter uses that offset to take the rest of the
 * line with its spacing intact. The number parsers accept a word only when the conversion uses it
 * whole, and refuse with a ScriptError that quotes the word.
 */
#include "script_syntax.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "script_errors.h"
#include "text_escapes.h"

namespace nimbrel_sim {

namespace {

bool isSeparator(char c) {
    return c == ' ' || c == '\t';
}

// strtof and strtod need a terminated string, and must use it whole.
template <class Number, class Convert>
bool convertWhole(std::string_view word, Convert convert, Number& value, bool& outOfRange) {
    const std::string copy(word);
    // An empty word would otherwise pass, since the converter leaves end at the start, which is
    // also the word's end. A leading blank is refused because the converters would skip it.
    if (copy.empty() || isSeparator(copy.front()) || copy.find('\0') != std::string::npos) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = convert(copy.c_str(), &end);
    // ERANGE can also report a result too small to hold, which is accepted as it comes; only an
    // overflow to infinity is refused. A written inf sets no ERANGE and so passes.
    outOfRange = errno == ERANGE && std::isinf(value);
    return end == copy.c_str() + copy.size();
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
        // Blanks at the end of the line leave begin equal to at and add no word. A line of two
        // blanks, a, a blank and b gives words that end at 3 and 5.
        if (at > begin)
            words.push_back({line.substr(begin, at - begin), at});
    }
    // A # starts a comment only as the first character of the first word; later in the line it is
    // ordinary text.
    if (!words.empty() && words.front().text.front() == '#')
        words.clear();
    return words;
}

// Skips exactly one separator after the word, so further blanks belong to the text.
std::string textAfter(std::string_view line, const Word& word) {
    if (word.end >= line.size())
        return {};
    return unescapeText(line.substr(word.end + 1));
}

std::int64_t parseInteger(std::string_view word, std::string_view what, std::int64_t minimum,
                          std::int64_t maximum) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 10);
    // from_chars takes a minus sign but no plus sign or leading blank, so +5 is refused, and so is
    // 5x because end stops short.
    if (error != std::errc{} || end != word.data() + word.size() || value < minimum ||
        value > maximum) {
        throw ScriptError(std::string(what) + " must be a whole number from " +
                          std::to_string(minimum) + " to " + std::to_string(maximum) + ", not " +
                          quote(word, 40));
    }
    return value;
}

float parseFill(std::string_view word) {
    float fill = 0.0f;
    bool outOfRange = false;
    if (!convertWhole(word, std::strtof, fill, outOfRange)) {
        throw ScriptError(
            "FILL must be a number as strtof reads it (0.5, nan, inf, 0x1p-2) or "
            "none, not " +
            quote(word, 40));
    }
    if (outOfRange) {
        throw ScriptError("FILL " + quote(word, 40) +
                          " is too large for a float; write inf for an infinite fill");
    }
    return fill;
}

sim::Micros parseSeconds(std::string_view word) {
    double seconds = 0.0;
    bool outOfRange = false;
    if (!convertWhole(word, std::strtod, seconds, outOfRange) || std::isnan(seconds)) {
        throw ScriptError("SECONDS must be a number, not " + quote(word, 40));
    }
    constexpr double limitSeconds = static_cast<double>(clockLimit) / 1e6;
    if (outOfRange || !(seconds >= 0.0 && seconds <= limitSeconds)) {
        throw ScriptError("SECONDS " + quote(word, 40) + " is out of range; it must be from 0 to " +
                          std::to_string(static_cast<std::int64_t>(limitSeconds)));
    }
    // Rounds to the nearest microsecond, so that a product just under a whole number is not cut
    // down by one.
    return static_cast<sim::Micros>(std::llround(seconds * 1e6));
}

}  // namespace nimbrel_sim
