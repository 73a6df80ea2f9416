// A module built against a later SDK than this host's: its onLoad makes a call
// that this host's SDK library does not export. A host must refuse such a file
// when it loads it, naming the call, as the game's does; a module that loaded
// would end the program at the call instead. The module calls into a
// library of its own first, which its import table lists before the SDK's:
// the host must read on past a library that it has not loaded.

#include <memory>

#include "bakkesmod/plugin/bakkesmodplugin.h"
#include "bakkesmod/sdk_api.h"
#include "later_sdk_own_library.h"
#include "plugin_entry_points.h"

using BakkesMod::Plugin::BakkesModPlugin;

// As the later SDK declares it; no SDK library of this host defines it.
BAKKESMOD_SDK_API void sdkCallThisHostLacks();

namespace {

class LaterSdkPlugin final : public BakkesModPlugin {
public:
    void onLoad() override {
        ownLibraryCall();
        sdkCallThisHostLacks();
    }
};

}  // namespace

std::shared_ptr<BakkesModPlugin> makePlugin() {
    return std::make_shared<LaterSdkPlugin>();
}
