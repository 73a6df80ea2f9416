// How the host fills a plug-in object's handles before onLoad.
#pragma once

#include "bakkesmod/plugin/bakkesmodplugin.h"
#include "sim/world.h"

namespace module_host {

// Fills the plug-in object's two host handles with the world's console-variable
// manager and game wrapper, as the host does before onLoad.
void attachHostHandles(sim::World& world, BakkesMod::Plugin::BakkesModPlugin& plugin);

}  // namespace module_host
