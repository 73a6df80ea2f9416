// A module that crashes where it is built to, with a fault of memory, for the
// host to name the crash and what it was doing:
//   CRASHES_AT_START      as the system loader starts it (a global's constructor)
//   CRASHES_IN_ONLOAD     in its plug-in's onLoad
//   CRASHES_IN_A_TIMER    in a timer callback, 0.5 s after onLoad
//   CRASHES_ON_A_CHANGE   in the change callback of the console variable crash_now

#include <memory>
#include <string>

#include "bakkesmod/plugin/bakkesmodplugin.h"
#include "bakkesmod/wrappers/CVarManagerWrapper.h"
#include "bakkesmod/wrappers/CVarWrapper.h"
#include "bakkesmod/wrappers/GameWrapper.h"
#include "plugin_entry_points.h"

using BakkesMod::Plugin::BakkesModPlugin;

namespace {

// A write through a null pointer, which the compiler may not take out.
void crash() {
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;  // NOLINT(clang-analyzer-core.NullDereference): the crash is the point
}

#if defined(CRASHES_AT_START)
const bool crashedAtStart = (crash(), true);
#endif

class CrashingPlugin final : public BakkesModPlugin {
public:
    void onLoad() override {
#if defined(CRASHES_IN_ONLOAD)
        crash();
#elif defined(CRASHES_IN_A_TIMER)
        hostGameWrapper->SetTimeout([](GameWrapper*) { crash(); }, 0.5f);
#elif defined(CRASHES_ON_A_CHANGE)
        hostCvarManager->registerCvar("crash_now", "0", "", false, false, 0, false, 0, false)
            .addOnValueChanged([](std::string, CVarWrapper) { crash(); });
#endif
    }
};

}  // namespace

std::shared_ptr<BakkesModPlugin> makePlugin() {
    return std::make_shared<CrashingPlugin>();
}
