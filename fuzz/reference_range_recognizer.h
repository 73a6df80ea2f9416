#pragma once

#include <cstddef>
#include <string_view>

namespace reference {

// Boost fills as fractions of a full tank, as the plug-in keeps them.
struct Range {
    float lower;
    float upper;
};

// What a range text does to a range that was `before`, worked out by a
// hand-written scanner of the range grammar, which is written out beside the
// pattern in source/NimbrelPlugin/plugin.cpp. It shares no code with the
// plug-in and does not use its regular expression; a text longer than
// `maxLength` leaves `before`.
Range expectedRange(std::string_view text, Range before, std::size_t maxLength);

}  // namespace reference
