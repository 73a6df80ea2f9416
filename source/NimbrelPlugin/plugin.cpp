// The plug-in: descriptor, entry points, console variables, range parser, hiding loop.
#include "plugin.h"

#include <charconv>
#include <exception>
#include <locale>
#include <optional>
#include <regex>
#include <string_view>
#include <utility>

#include "bakkesmod/wrappers/ArrayWrapper.h"
#include "bakkesmod/wrappers/BoostWrapper.h"
#include "bakkesmod/wrappers/CVarManagerWrapper.h"
#include "bakkesmod/wrappers/CVarWrapper.h"
#include "bakkesmod/wrappers/CarWrapper.h"
#include "bakkesmod/wrappers/GameWrapper.h"
#include "bakkesmod/wrappers/ServerWrapper.h"

using BakkesMod::Plugin::BakkesModPlugin;
using BakkesMod::Plugin::PluginDescriptor;
using nimbrel::LivenessToken;

// --- Module globals ---
// Destroyed in reverse order at unload: the pattern first, then the instance.

std::shared_ptr<BakkesModPlugin> pluginInstance;

namespace {

// The range text's grammar, which the pattern below spells; the whole text
// must match it:
//
//   text   = pair | number
//   pair   = "(" space number space "," space number space ")"
//   number = digit+ [ "." digit+ ]
//   space  = any run, possibly empty, of space, tab, line feed, vertical tab,
//            form feed and carriage return
//   digit  = "0" to "9"
//
// The digits before the point are a percentage, a 32-bit signed integer
// divided by 100 in single precision; the digits after it never count. The
// pair sets both bounds; a single number sets the lower bound, and the upper
// one to a full tank. A text that does not fit, that is longer than
// maxRangeTextLength, or whose number is above 2147483647 leaves the range
// as it was.
//
// Built in the classic locale, so that white space means exactly those six
// characters whatever locale the host process has set.
const std::regex boostRangePattern = [] {
    std::regex pattern;
    pattern.imbue(std::locale::classic());
    pattern.assign(
        R"((\(\s*([0-9]+)(\.[0-9]+)?\s*,\s*([0-9]+)(\.[0-9]+)?\s*\))|(([0-9]+)(\.[0-9]+)?))",
        std::regex::ECMAScript);
    return pattern;
}();

enum PatternGroup {
    PairForm = 1,
    PairLowerDigits = 2,
    PairUpperDigits = 4,
    SingleDigits = 7,
};

// A callback for the host that runs `body` only while the object whose token
// it was made with is alive: the host may call it after the object is gone.
// It holds the token's serial, never the token, which dies with the object.
template <class Body>
class WhileAlive {
public:
    WhileAlive(const LivenessToken& token, Body body)
        : serial_(token.serial()), body_(std::move(body)) {}

    template <class... Arguments>
    void operator()(Arguments&&... arguments) const {
        if (LivenessToken::isAlive(serial_))
            body_(std::forward<Arguments>(arguments)...);
    }

private:
    std::uint64_t serial_;
    Body body_;
};

// Inlined wherever it is called, by the compilers that can be told so.
#if __has_cpp_attribute(gnu::always_inline)
#define NIMBREL_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define NIMBREL_ALWAYS_INLINE inline
#endif

// How both visibility passes walk the event's cars: the event first, and no
// car when there is none; then every index of its car list, the count asked
// again before each, a null car passed over. `visit` gets each car that is
// there. Always inlined, so that each pass makes exactly the calls of the
// loop written out in it, as bench/sdk_floor.cpp writes both: g++ keeps the
// walk out of line once tick inlines the hiding pass, which adds a call to
// every tick.
template <class Visit>
NIMBREL_ALWAYS_INLINE void forEachCar(GameWrapper& game, Visit visit) {
    ServerWrapper server = game.GetGameEventAsServer();
    if (!server)
        return;
    ArrayWrapper<CarWrapper> cars = server.GetCars();
    for (std::int32_t index = 0; index < cars.Count(); ++index) {
        CarWrapper car = cars.Get(index);
        if (car)
            visit(car);
    }
}

// Percent digits to a fraction of a full tank; empty when the number does not
// fit a 32-bit signed integer.
std::optional<float> percentToFraction(const std::ssub_match& digits) {
    std::int32_t percent = 0;
    const std::string_view text(&*digits.first, static_cast<std::size_t>(digits.length()));
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), percent, 10);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return static_cast<float>(percent) / 100.0f;
}

}  // namespace

// --- Descriptor and entry points ---

extern "C" {

const PluginDescriptor exports = {
    BakkesMod::Plugin::pluginApiVersion,
    __FILE__,  // "source/NimbrelPlugin/plugin.cpp", through the build's prefix map
    "NimbrelPlugin",
    "Nimbrel plugin",
    NIMBREL_VERSION,  // the project's version, set in CMakeLists.txt
    3,                // bits 0 and 1 set; the host interprets them
    &getPlugin,
    &deleteMe,
};

std::shared_ptr<BakkesModPlugin>* getPlugin() {
    if (!pluginInstance) {
        // Made for a NimbrelPlugin, so the count block destroys it as one. If
        // the allocation throws, it throws before pluginInstance is assigned,
        // which is left as it was.
        pluginInstance = std::make_shared<NimbrelPlugin>();
    }
    return &pluginInstance;
}

void deleteMe() {
    if (pluginInstance)
        pluginInstance = nullptr;
}

}  // extern "C"

// --- Console variables and load sequence ---

void NimbrelPlugin::onLoad() {
    CVarWrapper rangeVariable = hostCvarManager->registerCvar(
        "nimbrel_boost_range", "(75,100)", "Nimbrel activates if boost is in this range", true,
        true, 0.0f, true, 100.0f, true);
    parseBoostRange(rangeVariable.getStringValue());
    rangeVariable.addOnValueChanged(
        WhileAlive(liveness_, [this](const std::string&, CVarWrapper variable) {
            parseBoostRange(variable.getStringValue());
        }));

    CVarWrapper enabledVariable =
        hostCvarManager->registerCvar("nimbrel_enabled", "1", "activate/deactivate nimbrel plugin",
                                      true, false, 0.0f, false, 0.0f, true);
    setEnabled(enabledVariable.getBoolValue());
    enabledVariable.addOnValueChanged(WhileAlive(
        liveness_,
        [this](const std::string&, CVarWrapper variable) { setEnabled(variable.getBoolValue()); }));
}

// Leaves the loop, the cars and the hooked callbacks as they are; callbacks
// that arrive after the object is gone find its token dead and do nothing.
void NimbrelPlugin::onUnload() {}

// --- Hiding loop ---

void NimbrelPlugin::setEnabled(bool on) {
    if (on) {
        if (runState == Idle) {
            runState = Running;
            tick();
        } else if (runState == Stopping) {
            runState = Running;  // the pending tick carries the chain on
        }
    } else if (runState == Running) {
        runState = Stopping;
    }
}

void NimbrelPlugin::tick() {
    if (runState == Stopping) {
        runState = Idle;
        unhideAllCars();
        return;
    }
    if (isInOfflineMatch()) {
        applyBoostVisibility();
        scheduleTick(inMatchTickDelay);
    } else {
        scheduleTick(outOfMatchTickDelay);
    }
}

void NimbrelPlugin::scheduleTick(float delaySeconds) {
    hostGameWrapper->SetTimeout(WhileAlive(liveness_, [this](GameWrapper*) { tick(); }),
                                delaySeconds);
}

// --- Visibility passes ---

bool NimbrelPlugin::isInOfflineMatch() {
    return hostGameWrapper->IsInGame() && !hostGameWrapper->IsInOnlineGame() &&
           !hostGameWrapper->IsInFreeplay() && !hostGameWrapper->IsInCustomTraining();
}

void NimbrelPlugin::applyBoostVisibility() {
    forEachCar(*hostGameWrapper, [this](CarWrapper& car) {
        BoostWrapper boost = car.GetBoostComponent();
        if (!boost)
            return;  // the car's flags stay as they are
        const float fill = boost.GetPercentBoostFull();
        // A NaN fill fails both comparisons and counts as outside.
        const std::uint32_t hidden = boostRange.lower <= fill && fill <= boostRange.upper ? 1 : 0;
        car.SetHidden2(hidden);
        car.SetbHiddenSelf(hidden);
    });
}

void NimbrelPlugin::unhideAllCars() {
    if (!isInOfflineMatch())
        return;
    forEachCar(*hostGameWrapper, [](CarWrapper& car) {
        car.SetHidden2(0);
        car.SetbHiddenSelf(0);
    });
}

// --- Range parser ---

void NimbrelPlugin::parseBoostRange(std::string text) {
    if (text.size() > maxRangeTextLength)
        return;

    std::smatch match;
    try {
        if (!std::regex_match(text, match, boostRangePattern))
            return;
    } catch (const std::exception&) {
        return;  // the engine gave up (complexity, memory): keep the range
    }

    if (match[PairForm].matched) {
        const std::optional<float> upper = percentToFraction(match[PairUpperDigits]);
        if (!upper)
            return;
        const std::optional<float> lower = percentToFraction(match[PairLowerDigits]);
        if (!lower)
            return;
        boostRange = {*lower, *upper};
    } else {
        const std::optional<float> lower = percentToFraction(match[SingleDigits]);
        if (!lower)
            return;
        boostRange = {*lower, 1.0f};
    }
}
