// The range text read by a hand-written scanner of its grammar, apart from the plug-in.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace reference {

// Boost fills as fractions of a full tank, as the plug-in keeps them.
struct Range {
    float lower;
    float upper;
};

// The range that a range text gives, worked out by a hand-written scanner of
// the range grammar, which is written out beside the pattern in
// source/NimbrelPlugin/plugin.cpp. It shares no code with the plug-in and
// does not use its regular expression. Nothing for a text that does not fit
// the grammar, whose numbers do not fit, or that is longer than `maxLength`.
std::optional<Range> rangeOf(std::string_view text, std::size_t maxLength);

// What a range text does to a range that was `before`: the range it gives,
// or `before` for a text that gives none.
Range expectedRange(std::string_view text, Range before, std::size_t maxLength);

}  // namespace reference
