// The one place in nimbrel-sim that reads the plug-in object's own fields and limits.

#include "session/plugin_view.h"

#include <string_view>
#include <typeinfo>

#include "plugin.h"
#include "range_reference/range_reference.h"

namespace nimbrel_sim {

namespace {
// A value the loop never takes reads as a loop that is not running.
RunState knownRunState(RunState state) {
    return state == Running || state == Stopping ? state : Idle;
}

// The class's type information is the module's, not nimbrel-sim's (the module
// defines its first virtual function), so the object's dynamic type is told
// by the name the compiler gives that information.
bool isNimbrelPlugin(const BakkesMod::Plugin::BakkesModPlugin& plugin) {
#if defined(_MSC_VER)
    constexpr std::string_view nimbrelPluginType = "class NimbrelPlugin";
#else
    constexpr std::string_view nimbrelPluginType = "13NimbrelPlugin";
#endif
    return typeid(plugin).name() == nimbrelPluginType;
}
}  // namespace

bool readsAs(std::string_view text, const RangeView& range) {
    const std::optional<reference::Range> read =
        reference::rangeOf(text, NimbrelPlugin::maxRangeTextLength);
    return read && sameRange({read->lower, read->upper}, range);
}

std::optional<PluginView> viewOf(const BakkesMod::Plugin::BakkesModPlugin& plugin) {
    if (!isNimbrelPlugin(plugin))
        return std::nullopt;
    const auto& nimbrel = static_cast<const NimbrelPlugin&>(plugin);
    return PluginView{knownRunState(nimbrel.runState),
                      {nimbrel.boostRange.lower, nimbrel.boostRange.upper}};
}

}  // namespace nimbrel_sim
