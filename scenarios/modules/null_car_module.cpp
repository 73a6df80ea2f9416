// A module whose boundary with the host is right, but whose pass forgets that
// an element of the car list may be null: 3.1 s after it loads it hides every
// car of the event, null ones included, which a real host would not survive.
// Built with CARELESS_AT_UNLOAD, it makes the pass in onUnload instead.

#include <cstdint>
#include <memory>

#include "bakkesmod/plugin/bakkesmodplugin.h"
#include "bakkesmod/plugin/plugindescriptor.h"
#include "bakkesmod/wrappers/GameWrapper.h"

using BakkesMod::Plugin::BakkesModPlugin;
using BakkesMod::Plugin::PluginDescriptor;

namespace {

class CarelessPlugin final : public BakkesModPlugin {
public:
#if defined(CARELESS_AT_UNLOAD)
    void onUnload() override { hideEveryCar(); }
#else
    void onLoad() override {
        hostGameWrapper->SetTimeout([this](GameWrapper*) { hideEveryCar(); }, 3.1f);
    }
#endif

private:
    void hideEveryCar() {
        ServerWrapper server = hostGameWrapper->GetGameEventAsServer();
        ArrayWrapper<CarWrapper> cars = server.GetCars();
        for (std::int32_t index = 0; index < cars.Count(); ++index)
            cars.Get(index).SetHidden2(1);
    }
};

std::shared_ptr<BakkesModPlugin> instance;

}  // namespace

extern "C" {

BAKKESMOD_PLUGIN_API std::shared_ptr<BakkesModPlugin>* getPlugin() {
    if (!instance)
        instance = std::make_shared<CarelessPlugin>();
    return &instance;
}

BAKKESMOD_PLUGIN_API void deleteMe() {
    instance = nullptr;
}

BAKKESMOD_PLUGIN_API extern const PluginDescriptor exports;
const PluginDescriptor exports = {
    BakkesMod::Plugin::pluginApiVersion,
    __FILE__,
    "NimbrelPlugin",
    "Careless module",
    "0",
    3,
    &getPlugin,
    &deleteMe,
};

}  // extern "C"
