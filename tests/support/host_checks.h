#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "sim/world.h"

// What every test on the simulated host checks at its end: no wrapper value
// outlived its use, and the plug-in made no call that a real host would
// punish.
inline void expectCleanHost(sim::World& world) {
    for (std::size_t type = 0; type < sim::wrapperKinds; ++type) {
        const auto wrapper = static_cast<sim::Wrapper>(type);
        EXPECT_EQ(world.stats().wrapper(wrapper).alive(), 0)
            << sim::wrapperName(wrapper) << " values outlived their use";
    }
    for (const sim::FaultRecord& fault : world.faults())
        ADD_FAILURE() << "host fault: " << sim::formatFault(fault);
}
