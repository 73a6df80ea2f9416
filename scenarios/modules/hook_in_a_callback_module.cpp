// A module whose change callback hooks another callback: at load it
// registers the variable hook_switch and hooks two callbacks on it. At each
// change the first hooks one more, which hides car 1 when it runs; the second
// hides car 0. The host runs, for a change, the callbacks hooked before it,
// so car 0 hides at the first change and car 1 at the second. A host that
// ran them from the list that the first one grows would run the new one at
// once, and read the list's old storage after it moved.

#include <memory>
#include <string>

#include "bakkesmod/plugin/bakkesmodplugin.h"
#include "bakkesmod/wrappers/CVarManagerWrapper.h"
#include "bakkesmod/wrappers/GameWrapper.h"
#include "plugin_entry_points.h"

using BakkesMod::Plugin::BakkesModPlugin;

namespace {

class HookInACallbackPlugin final : public BakkesModPlugin {
public:
    void onLoad() override {
        CVarWrapper hookSwitch =
            hostCvarManager->registerCvar("hook_switch", "0", "", false, false, 0, false, 0, false);
        hookSwitch.addOnValueChanged([this](const std::string&, CVarWrapper changed) {
            changed.addOnValueChanged([this](const std::string&, CVarWrapper) { hide(1); });
        });
        hookSwitch.addOnValueChanged([this](const std::string&, CVarWrapper) { hide(0); });
    }

private:
    void hide(int index) {
        ServerWrapper server = hostGameWrapper->GetGameEventAsServer();
        CarWrapper car = server.GetCars().Get(index);
        car.SetHidden2(1);
        car.SetbHiddenSelf(1);
    }
};

}  // namespace

std::shared_ptr<BakkesModPlugin> makePlugin() {
    return std::make_shared<HookInACallbackPlugin>();
}
