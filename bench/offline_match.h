#pragma once

#include "module_host/host_handles.h"
#include "plugin.h"
#include "sim/world.h"

namespace nimbrel::bench {

// An offline match with `cars` cars whose boost fills alternate inside and
// outside the plug-in's default range, and a plug-in object wired to it the
// way the host wires one before onLoad.
struct OfflineMatch {
    explicit OfflineMatch(int cars) {
        world.setGameKind(sim::GameKind::OfflineMatch);
        world.setCarCount(cars);
        for (int index = 0; index < cars; ++index) {
            world.setBoostFill(index, index % 2 == 0 ? 0.9f : 0.3f);
        }
        module_host::attachHostHandles(world, plugin);
    }

    // Declared first: the world outlives the plug-in that points into it.
    sim::World world;
    NimbrelPlugin plugin;
};

}  // namespace nimbrel::bench
