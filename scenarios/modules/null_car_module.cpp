// A module whose boundary with the host is right, but whose pass forgets that
// an element of the car list may be null: 3.1 s after it loads it hides every
// car of the event, null ones included, which a real host would not survive.
// Built with CARELESS_AT_UNLOAD, it makes the pass in onUnload instead; built
// with SWALLOWS_ITS_FAULT, it makes it in the timer and catches what the host
// throws at it, so that nothing reaches the host's caller: the host must still
// see the fault it recorded.

#include <cstdint>
#include <memory>

#include "bakkesmod/plugin/bakkesmodplugin.h"
#include "bakkesmod/wrappers/GameWrapper.h"
#include "plugin_entry_points.h"

using BakkesMod::Plugin::BakkesModPlugin;

namespace {

class CarelessPlugin final : public BakkesModPlugin {
public:
#if defined(CARELESS_AT_UNLOAD)
    void onUnload() override {
        hideEveryCar();
    }
#elif defined(SWALLOWS_ITS_FAULT)
    void onLoad() override {
        hostGameWrapper->SetTimeout(
            [this](GameWrapper*) {
                try {
                    hideEveryCar();
                } catch (...) {
                    // As a module might, hoping to carry on.
                }
            },
            3.1f);
    }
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

}  // namespace

std::shared_ptr<BakkesModPlugin> makePlugin() {
    return std::make_shared<CarelessPlugin>();
}
