// A module that sets a timer as it is released: its onUnload asks for a
// callback 0.5 s later that would hide car 0. The host keeps that timer while
// the file is open, as the game's host does after a release, but it must not
// outlive the unload: its callback is the module's code, gone with the file.

#include <memory>

#include "bakkesmod/plugin/bakkesmodplugin.h"
#include "bakkesmod/wrappers/GameWrapper.h"
#include "plugin_entry_points.h"

using BakkesMod::Plugin::BakkesModPlugin;

namespace {

class TimerAtUnloadPlugin final : public BakkesModPlugin {
public:
    void onUnload() override {
        hostGameWrapper->SetTimeout(
            [](GameWrapper* game) {
                ServerWrapper server = game->GetGameEventAsServer();
                server.GetCars().Get(0).SetHidden2(1);
            },
            0.5f);
    }
};

}  // namespace

std::shared_ptr<BakkesModPlugin> makePlugin() {
    return std::make_shared<TimerAtUnloadPlugin>();
}
