// The session's change detector, which feeds the event log, the timeline's
// recorder and `show`: each change is told once, after the timer callback or
// the command that made it, never in the middle of a callback, and the cars
// are followed across their replacement and the module's unloading.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "module_loader/module_library.h"
#include "session/session.h"
#include "session/session_observer.h"

using namespace nimbrel_sim;

namespace {

using Changes = std::vector<std::string>;

// Writes down every change it is told of, with the instant of the comparison.
class ChangeList : public SessionObserver {
public:
    explicit ChangeList(std::vector<std::string>& changes) : changes_(changes) {}

    void contextChanged(const Comparison& comparison) override {
        const WatchedContext& now = comparison.now;
        changes_.push_back(at(comparison) + "context " + stateName(now.plugin) +
                           (comparison.loopEnded() ? " loop ended" : ""));
    }
    void carsReplaced(const Comparison& comparison, const std::vector<CarState>& cars) override {
        changes_.push_back(at(comparison) + "cars " + std::to_string(cars.size()));
    }
    void carChanged(const Comparison& comparison, int index, const CarState& before,
                    const CarState& now) override {
        changes_.push_back(at(comparison) + "car " + std::to_string(index) + " " + flags(before) +
                           " to " + flags(now));
    }

private:
    static std::string at(const Comparison& comparison) {
        return std::to_string(comparison.at) + " ";
    }
    static std::string flags(const CarState& car) {
        return std::to_string(car.hidden2) + std::to_string(car.hiddenSelf);
    }
    static std::string stateName(PluginState state) {
        switch (state) {
            case PluginState::NotLoaded:
                return "not loaded";
            case PluginState::NoObject:
                return "no object";
            case PluginState::OtherClass:
                return "other class";
            case PluginState::Off:
                return "off";
            case PluginState::On:
                return "on";
            case PluginState::Stopping:
                return "stopping";
        }
        return "?";
    }

    std::vector<std::string>& changes_;
};

class Detected : public ::testing::Test {
protected:
    Detected() { session.observe<ChangeList>(changes); }

    // What was told since the last call.
    Changes told() { return std::exchange(changes, {}); }
    void command(const auto& change) {
        change(session.world());
        session.afterCommand();
    }
    // An offline match with two cars, car 0 inside the default range, and
    // the module loaded, whose first pass comes as it loads: what the load
    // changed.
    Changes loadedMatch() {
        command([](sim::World& world) {
            world.setGameKind(sim::GameKind::OfflineMatch);
            world.setCarCount(2);
            world.setBoostFill(0, 0.8f);
        });
        told();
        session.load(std::nullopt);
        session.afterCommand();
        return told();
    }

    std::vector<std::string> changes;
    Session session{module_loader::defaultModulePath()};
};

TEST_F(Detected, AChangeOfACallbackOnceAtItsInstant) {
    EXPECT_EQ(loadedMatch(), (Changes{"0 context on", "0 car 0 00 to 11"}));
    command([](sim::World& world) { world.setBoostFill(1, 0.9f); });
    EXPECT_EQ(told(), Changes{"0 car 1 00 to 00"});
    session.world().advance(250'000);
    session.afterCommand();
    // Car 1 is hidden by the tick at 0.1 s, and the tick at 0.2 s changes
    // nothing; nor does the end of the command.
    EXPECT_EQ(told(), Changes{"100000 car 1 00 to 11"});
}

TEST_F(Detected, AChangeOfACommandOnceAfterIt) {
    command([](sim::World& world) { world.setCarCount(2); });
    EXPECT_EQ(told(), Changes{"0 cars 2"});
    command([](sim::World& world) { world.car(1).hidden2 = 1; });
    command([](sim::World&) {});
    command([](sim::World& world) { world.setBoostFill(1, 0.5f); });
    EXPECT_EQ(told(), (Changes{"0 car 1 00 to 10", "0 car 1 10 to 10"}));
}

TEST_F(Detected, NoStateBetweenTheTwoFlagWritesOfACallback) {
    command([](sim::World& world) { world.setCarCount(3); });
    told();
    sim::World& world = session.world();
    world.schedule(5, [&world](GameWrapper*) {
        world.car(2).hidden2 = 1;
        world.car(2).hiddenSelf = 1;
        // Set and taken back within one callback: no change at all.
        world.car(0).hidden2 = 1;
        world.car(0).hidden2 = 0;
    });
    world.schedule(7, [&world](GameWrapper*) { world.car(1).hiddenSelf = 1; });
    world.advance(10);
    EXPECT_EQ(told(), (Changes{"5 car 2 00 to 11", "7 car 1 00 to 01"}));
}

TEST_F(Detected, FollowsTheCarsThatReplacedTheOld) {
    loadedMatch();
    session.world().advance(1);
    told();
    // The same count: new cars all the same, and they start shown.
    command([](sim::World& world) {
        world.setCarCount(2);
        world.setBoostFill(1, 0.9f);
    });
    EXPECT_EQ(told(), Changes{"1 cars 2"});
    session.world().advance(100'000);
    EXPECT_EQ(told(), Changes{"100000 car 1 00 to 11"});
    command([](sim::World& world) { world.setCarCount(1); });
    session.world().advance(100'000);
    command([](sim::World& world) { world.setBoostFill(0, 0.9f); });
    session.world().advance(100'000);
    EXPECT_EQ(told(), (Changes{"100001 cars 1", "200001 car 0 00 to 00", "300000 car 0 00 to 11"}));
}

// A command that replaces the cars and then runs the clock: the callbacks
// of that run find the old cars gone, and the new ones are told of as the
// command ends.
TEST_F(Detected, NoCarOfACallbackAfterTheCarsWereReplaced) {
    command([](sim::World& world) { world.setCarCount(2); });
    told();
    command([](sim::World& world) {
        world.setCarCount(2);
        world.schedule(5, [&world](GameWrapper*) {
            world.car(1).hidden2 = 1;
            world.car(1).hiddenSelf = 1;
        });
        world.advance(10);
    });
    EXPECT_EQ(told(), Changes{"10 cars 2"});
}

// The module leaves the cars as they were; its timers go with it.
TEST_F(Detected, TheModuleUnloaded) {
    loadedMatch();
    session.unload();
    session.afterCommand();
    EXPECT_EQ(told(), Changes{"0 context not loaded"});
    session.world().advance(1'000'000);
    session.afterCommand();
    EXPECT_EQ(told(), Changes{});
    session.load(std::nullopt);
    session.afterCommand();
    EXPECT_EQ(told(), Changes{"1000000 context on"});
}

TEST_F(Detected, TheLoopEndingAfterItWasSwitchedOff) {
    loadedMatch();
    session.world().advance(1);
    told();
    command([](sim::World& world) { world.setCvar("nimbrel_enabled", "0"); });
    EXPECT_EQ(told(), Changes{"1 context stopping"});
    session.world().advance(100'000);
    EXPECT_EQ(told(), (Changes{"100000 context off loop ended", "100000 car 0 11 to 00"}));
}

}  // namespace
