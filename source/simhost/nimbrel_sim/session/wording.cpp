// The words for the game kinds, the cars' looks, the loop's state and the range.
#include "session/wording.h"

#include "session/watched_state.h"
#include "text/percent.h"
#include "text/quoting.h"

namespace nimbrel_sim {

// Only exact ones and zeros count. Flags of 1 and 0 are half hidden, and so are 2 and 2, although
// both are nonzero.
Seen seenOf(std::uint32_t hidden2, std::uint32_t hiddenSelf) {
    if (hidden2 == 1 && hiddenSelf == 1)
        return Seen::Hidden;
    if (hidden2 == 0 && hiddenSelf == 0)
        return Seen::Shown;
    return Seen::HalfHidden;
}

std::string_view seenText(Seen seen) {
    switch (seen) {
        case Seen::Shown:
            return "shown";
        case Seen::Hidden:
            return "hidden";
        case Seen::HalfHidden:
            return "half hidden";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new one is left out.
    return "seen as ?";
}

std::string runStateText(RunState state) {
    switch (state) {
        case Idle:
            return "off";
        case Running:
            return "on";
        case Stopping:
            return "switched off, stops at its next tick";
    }
    // A state that matches no case is printed as its number rather than hidden behind a word.
    return "run state " + std::to_string(static_cast<int>(state));
}

std::string rangeVariableText(sim::World& world) {
    const sim::CVar* variable = world.findCvar(rangeVariable);
    return variable != nullptr ? rangeVariableText(variable->value) : std::string();
}

// No value gives an empty text, while a value that is itself empty gives a pair of quotes, so
// rangeText can tell a missing variable from a blank one.
std::string rangeVariableText(const std::optional<std::string>& value) {
    return value ? quote(*value, 60) : std::string();
}

std::string rangeText(const RangeView& range, std::string_view variableText) {
    std::string text = "range " + percentRange(range.lower, range.upper);
    if (!variableText.empty())
        text += " (" + std::string(rangeVariable) + " " + std::string(variableText) + ")";
    return text;
}

// Takes the variable's text from the context instead of looking it up again, so both halves belong
// to one reading.
std::string rangeText(const WatchedContext& context) {
    return rangeText(context.range, rangeVariableText(context.rangeVariable));
}

}  // namespace nimbrel_sim
