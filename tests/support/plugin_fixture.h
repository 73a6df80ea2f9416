#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "module_host/host_handles.h"
#include "plugin.h"
#include "sim/world.h"
#include "support/host_checks.h"

namespace sim {
inline void PrintTo(GameKind kind, std::ostream* out) {
    *out << gameKindName(kind);
}
}  // namespace sim

inline const char* runStateName(RunState state) {
    switch (state) {
        case Idle:
            return "Idle";
        case Running:
            return "Running";
        case Stopping:
            return "Stopping";
    }
    return "?";
}

// A simulated world and one plug-in object wired to it, the way the host wires
// them before onLoad. Every SDK call the plug-in makes is recorded, and every
// test ends by checking that no wrapper value outlived its use and that the
// plug-in made no call a real host would punish.
class PluginFixture : public ::testing::Test {
protected:
    PluginFixture() {
        module_host::attachHostHandles(world, plugin);
        world.setCallObserver([this](const sim::CallRecord& record) {
            calls.push_back({record.call, std::string(record.text), sim::formatCallRecord(record)});
        });
    }

    void TearDown() override { expectCleanHost(world); }

    // An offline match whose cars have these fills.
    void offlineMatchWithFills(std::initializer_list<float> fills) {
        world.setGameKind(sim::GameKind::OfflineMatch);
        world.setCarCount(static_cast<int>(fills.size()));
        int index = 0;
        for (float fill : fills)
            world.setBoostFill(index++, fill);
    }

    void advanceSeconds(double seconds) { world.advance(std::llround(seconds * 1e6)); }

    bool isHidden(int car) { return flags(car) == std::pair{1u, 1u}; }
    bool isShown(int car) { return flags(car) == std::pair{0u, 0u}; }
    std::pair<std::uint32_t, std::uint32_t> flags(int car) {
        return {world.car(car).hidden2, world.car(car).hiddenSelf};
    }

    std::vector<sim::Call> recordedCalls() const {
        std::vector<sim::Call> kinds;
        for (const RecordedCall& record : calls)
            kinds.push_back(record.call);
        return kinds;
    }
    std::size_t countOf(sim::Call call) const {
        std::size_t count = 0;
        for (const RecordedCall& record : calls)
            count += record.call == call ? 1 : 0;
        return count;
    }
    std::vector<std::string> trace() const {
        std::vector<std::string> lines;
        for (const RecordedCall& record : calls)
            lines.push_back(record.line);
        return lines;
    }

    // Declared first: the world outlives the plug-in that points into it.
    sim::World world;
    NimbrelPlugin plugin;
    struct RecordedCall {
        sim::Call call;
        std::string text;  // the name or text the call carried
        std::string line;  // as a trace prints it
    };
    std::vector<RecordedCall> calls;
};
