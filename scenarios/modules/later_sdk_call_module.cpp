// A module built against a later SDK than this host's: its onLoad makes a call
// that this host's SDK library does not export. A host must refuse such a file
// when it loads it, naming the call, as the game's does; a module that loaded
// would end the program at the call instead.

#include <memory>

#include "bakkesmod/plugin/bakkesmodplugin.h"
#include "bakkesmod/sdk_api.h"
#include "plugin_entry_points.h"

using BakkesMod::Plugin::BakkesModPlugin;

// As the later SDK declares it; no SDK library of this host defines it.
BAKKESMOD_SDK_API void sdkCallThisHostLacks();

namespace {

class LaterSdkPlugin final : public BakkesModPlugin {
public:
    void onLoad() override { sdkCallThisHostLacks(); }
};

}  // namespace

std::shared_ptr<BakkesModPlugin> makePlugin() {
    return std::make_shared<LaterSdkPlugin>();
}
