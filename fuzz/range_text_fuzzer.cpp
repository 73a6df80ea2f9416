// Differential fuzzing of the range text: every input goes to the plug-in's
// parser and to the hand-written reference recognizer, and both must leave
// exactly the same range, bit for bit. A difference aborts, so libFuzzer keeps
// the input that shows it.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "plugin.h"
#include "range_reference/range_reference.h"

namespace {

// No text can produce a negative bound, so a range that stayed is told apart
// from one that was set.
constexpr BoostRange startingRange{-1.0f, -2.0f};

bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

void printEscaped(const std::string& text) {
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            std::fputc(c, stderr);
        } else {
            std::fprintf(stderr, "\\x%02x", c);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    // The parser only touches the range, so the object needs no host handles.
    NimbrelPlugin plugin;
    plugin.boostRange = startingRange;
    plugin.parseBoostRange(text);

    const reference::Range expected = reference::expectedRange(
        text, {startingRange.lower, startingRange.upper}, NimbrelPlugin::maxRangeTextLength);

    if (!sameBits(plugin.boostRange.lower, expected.lower) ||
        !sameBits(plugin.boostRange.upper, expected.upper)) {
        std::fprintf(stderr, "range text \"");
        printEscaped(text);
        std::fprintf(stderr, "\" (%zu bytes): parser gave (%.9g, %.9g), reference (%.9g, %.9g)\n",
                     size, static_cast<double>(plugin.boostRange.lower),
                     static_cast<double>(plugin.boostRange.upper),
                     static_cast<double>(expected.lower), static_cast<double>(expected.upper));
        std::abort();
    }
    return 0;
}
