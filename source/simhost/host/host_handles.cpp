/*
 * Points a plug-in's two host handles at one world's objects.
 */
#include "host/host_handles.h"

namespace simhost {

// Call before onLoad, which registers variables and may start ticking through these handles.
void attachHostHandles(sim::World& world, BakkesMod::Plugin::BakkesModPlugin& plugin) {
    plugin.hostCvarManager = world.cvarManager();
    plugin.hostGameWrapper = world.gameWrapper();
}

}  // namespace simhost
