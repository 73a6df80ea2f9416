// nimbrel-sim's view of the plug-in object's loop state and range.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>

#include "bakkesmod/plugin/bakkesmodplugin.h"
#include "nimbrel/run_state.h"

namespace nimbrel_sim {

struct RangeView {
    float lower;
    float upper;
};

// Bitwise, so that a NaN equals itself and a change to one is seen.
inline bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

inline bool sameRange(const RangeView& a, const RangeView& b) {
    return sameBits(a.lower, b.lower) && sameBits(a.upper, b.upper);
}

// The plug-in object's loop state, in the module's own terms, and its range,
// so that only plugin_view.cpp depends on the object's fields.
struct PluginView {
    RunState runState;
    RangeView boostRange;
};

// The console variable whose text the plug-in reads its range from.
inline constexpr std::string_view rangeVariable = "nimbrel_boost_range";

// Whether the plug-in, given `text` to read, would hold `range`: the range
// grammar gives that range from the text, within the plug-in's limit on its
// length. Read by a scanner of the grammar that shares no code with the
// plug-in, so that a text the plug-in did not take, which left its range as
// it was, is told apart from one that gave the same range again.
bool readsAs(std::string_view text, const RangeView& range);

// Reads the object's fields when it is a NimbrelPlugin; empty when it is of
// another class. The host's descriptor check makes sure only of the class
// name that a module gives, and modules of the tests' own give that name to
// objects of other classes, whose fields these are not.
std::optional<PluginView> viewOf(const BakkesMod::Plugin::BakkesModPlugin& plugin);

}  // namespace nimbrel_sim
