// The words of a script line, and the numbers, fills and seconds in them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/clock.h"

namespace nimbrel_sim {

// A word of a script line: a run of bytes other than space and tab.
struct Word {
    std::string_view text;
    std::size_t end;  // offset just past the word in its line
};

// Whether the line is a comment: its first word starts with '#', indented or
// not.
bool isComment(std::string_view line);

// The line's words; empty for a blank line or a comment.
std::vector<Word> splitWords(std::string_view line);

// The rest of the line after the single space or tab that follows `word`,
// with its escapes turned into bytes; empty when the line ends with the word.
std::string textAfter(std::string_view line, const Word& word);

// Decimal digits only (0, 7, 1000), no sign, from `minimum` to `maximum`;
// `what` names the number in messages.
std::int64_t parseWholeNumber(std::string_view word, std::string_view what, std::int64_t minimum,
                              std::int64_t maximum);

// A boost fill: a decimal number with an optional minus and exponent (0.5,
// -0.25, 2e7), or nan, inf or -inf, rounded to the nearest float. A number
// too large for a float is refused rather than made infinite.
float parseFill(std::string_view word);

// How far the clock may go: 100,000 seconds, more than a day of play. It
// bounds the timers a run can reach, not the time it takes: a run that far
// over a thousand cars in a match takes minutes, which is why a long run at
// the prompt shows its progress and Ctrl-C stops it.
inline constexpr sim::Micros clockLimit = 100'000'000'000;

// Seconds as digits with an optional fraction (2, 0.25), rounded to the
// nearest microsecond, half up, from the decimal digits themselves (0.0000005
// is 1 µs, 0.0157 is 15,700 µs), and from 0 to the clock's limit once
// rounded.
sim::Micros parseSeconds(std::string_view word);

}  // namespace nimbrel_sim
