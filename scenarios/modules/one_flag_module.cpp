// A module that hides cars by halves: at load it sets only hidden2 of car 0
// and only hiddenSelf of car 1, so that each car has one hidden flag of two.
// A check of a car's visibility that reads one flag lets it pass.

#include <memory>

#include "bakkesmod/plugin/bakkesmodplugin.h"
#include "bakkesmod/wrappers/GameWrapper.h"
#include "plugin_entry_points.h"

using BakkesMod::Plugin::BakkesModPlugin;

namespace {

class HalfHidingPlugin final : public BakkesModPlugin {
public:
    void onLoad() override {
        ServerWrapper server = hostGameWrapper->GetGameEventAsServer();
        ArrayWrapper<CarWrapper> cars = server.GetCars();
        cars.Get(0).SetHidden2(1);
        cars.Get(1).SetbHiddenSelf(1);
    }
};

}  // namespace

std::shared_ptr<BakkesModPlugin> makePlugin() {
    return std::make_shared<HalfHidingPlugin>();
}
