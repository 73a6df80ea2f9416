// How the host fills a plug-in object's handles before onLoad.
#include "module_host/host_handles.h"

namespace module_host {

void attachHostHandles(sim::World& world, BakkesMod::Plugin::BakkesModPlugin& plugin) {
    plugin.hostCvarManager = world.cvarManager();
    plugin.hostGameWrapper = world.gameWrapper();
}

}  // namespace module_host
