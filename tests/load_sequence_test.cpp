// onLoad: the two console variables, their current values and their changes.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/plugin_fixture.h"
#include "support/test_names.h"

using sim::Call;

namespace {

// Runs the plug-in's onLoad against a simulated host and checks what it registers, reads and
// hooks, and what later changes to the two variables do. A value set with world.setCvar before
// onLoad shapes what loading reads; one set afterwards goes through the change callbacks. The
// results show in the plug-in's run state and range, the host's pending timers, the cars'
// visibility and the recorded calls. Those calls pile up from the start, so tests that look at one
// step alone clear them just before it.
constexpr const char* rangeName = "nimbrel_boost_range";
constexpr const char* enabledName = "nimbrel_enabled";

class LoadSequence : public PluginFixture {
protected:
    // The variable's text holds percentages while the plug-in holds fractions of a full tank, so
    // "(50,80)" is expected as 0.5 and 0.8. The comparison is exact, with no tolerance for
    // rounding.
    void expectRange(float lower, float upper) {
        EXPECT_EQ(plugin.boostRange.lower, lower);
        EXPECT_EQ(plugin.boostRange.upper, upper);
    }
};

TEST_F(LoadSequence, RegistersBothVariablesWithTheirExactArguments) {
    plugin.onLoad();

    const sim::CVar* range = world.findCvar(rangeName);
    ASSERT_NE(range, nullptr);
    EXPECT_TRUE(range->registered);
    EXPECT_EQ(range->value, "(75,100)");
    const sim::CVarRegistration& r = range->registration;
    EXPECT_EQ(r.defaultValue, "(75,100)");
    EXPECT_EQ(r.description, "Nimbrel activates if boost is in this range");
    EXPECT_EQ((std::vector<bool>{r.searchable, r.hasMin, r.hasMax, r.saveToConfig}),
              (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(r.min, 0.0f);
    EXPECT_EQ(r.max, 100.0f);

    const sim::CVar* enabled = world.findCvar(enabledName);
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(enabled->value, "1");
    const sim::CVarRegistration& e = enabled->registration;
    EXPECT_EQ(e.defaultValue, "1");
    EXPECT_EQ(e.description, "activate/deactivate nimbrel plugin");
    EXPECT_EQ((std::vector<bool>{e.searchable, e.hasMin, e.hasMax, e.saveToConfig}),
              (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(e.min, 0.0f);
    EXPECT_EQ(e.max, 0.0f);
}

TEST_F(LoadSequence, RunsItsStepsInOrderWithTheFirstTickBeforeTheEnableHook) {
    plugin.onLoad();

    std::vector<std::string> steps;
    // Only the calls that touch the variables are kept, with IsInGame standing for a tick;
    // everything else is dropped, so the test does not depend on what else a tick asks of the
    // host.
    for (const RecordedCall& record : calls) {
        switch (record.call) {
            case Call::RegisterCvar:
            case Call::GetStringValue:
            case Call::GetBoolValue:
            case Call::AddOnValueChanged:
                steps.push_back(std::string(sim::callName(record.call)) + " " + record.text);
                break;
            case Call::IsInGame:
                steps.push_back("tick");
                break;
            default:
                break;
        }
    }
    // Reading the enabled variable starts the loop, and its first tick runs inside onLoad. The
    // range therefore has to be registered and read before that.
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "registerCvar nimbrel_boost_range",
                         "getStringValue nimbrel_boost_range",
                         "addOnValueChanged nimbrel_boost_range",
                         "registerCvar nimbrel_enabled",
                         "getBoolValue nimbrel_enabled",
                         "tick",
                         "addOnValueChanged nimbrel_enabled",
                     }));
    const sim::CVar* range = world.findCvar(rangeName);
    const sim::CVar* enabled = world.findCvar(enabledName);
    ASSERT_NE(range, nullptr);
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(range->hooks.size(), 1u);
    EXPECT_EQ(enabled->hooks.size(), 1u);
}

TEST_F(LoadSequence, TheRangeTheHostReportsIsInPlaceForTheFirstTick) {
    // Set before the variable is registered; registration must keep this value rather than put the
    // default in its place.
    world.setCvar(rangeName, "(50,80)");
    offlineMatchWithFills({0.6f, 0.9f});

    plugin.onLoad();

    expectRange(0.5f, 0.8f);
    EXPECT_TRUE(isHidden(0)) << "0.6 lies in (50,80), not in the default range";
    EXPECT_TRUE(isShown(1)) << "0.9 lies in the default range, not in (50,80)";
    EXPECT_EQ(plugin.runState, Running);
}

TEST_F(LoadSequence, DisabledAtLoadStartsNoLoopUntilEnabled) {
    world.setCvar(enabledName, "0");
    offlineMatchWithFills({0.9f});

    plugin.onLoad();
    EXPECT_EQ(plugin.runState, Idle);
    EXPECT_EQ(world.pendingTimers(), 0u);
    EXPECT_EQ(countOf(Call::IsInGame), 0u);
    // Time passes so that a loop started by mistake would get to hide the car, whose 0.9 lies in
    // the default range.
    advanceSeconds(3.0);
    EXPECT_TRUE(isShown(0));

    world.setCvar(enabledName, "1");
    EXPECT_EQ(plugin.runState, Running);
    EXPECT_TRUE(isHidden(0)) << "enabling ticks at once";
    EXPECT_EQ(world.pendingTimers(), 1u);
}

TEST_F(LoadSequence, SwitchingOffThroughTheVariableShowsEveryCarAtTheNextTick) {
    offlineMatchWithFills({0.9f});
    plugin.onLoad();
    ASSERT_TRUE(isHidden(0));

    // Switching off only marks the loop as stopping. The tick already pending does the rest: it
    // shows the cars, schedules no successor and leaves the state idle.
    world.setCvar(enabledName, "0");
    EXPECT_EQ(plugin.runState, Stopping);
    advanceSeconds(0.1);
    EXPECT_TRUE(isShown(0));
    EXPECT_EQ(plugin.runState, Idle);
    EXPECT_EQ(world.pendingTimers(), 0u);
}

struct SameValueCase {
    const char* atLoad;
    RunState state;
    std::size_t pending;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct.
void PrintTo(const SameValueCase& c, std::ostream* out) {
    *out << "enabled " << c.atLoad;
}

class SettingTheSameEnabledValue : public LoadSequence,
                                   public ::testing::WithParamInterface<SameValueCase> {};

TEST_P(SettingTheSameEnabledValue, ChangesNothing) {
    world.setCvar(enabledName, GetParam().atLoad);
    plugin.onLoad();
    calls.clear();

    world.setCvar(enabledName, GetParam().atLoad);

    EXPECT_EQ(plugin.runState, GetParam().state);
    EXPECT_EQ(world.pendingTimers(), GetParam().pending);
    // The single read shows that the callback does run for an unchanged value. With "1" a second
    // start would tick again and leave two timers pending instead of one.
    EXPECT_EQ(recordedCalls(), std::vector<Call>{Call::GetBoolValue}) << "no tick, no timer";
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, SettingTheSameEnabledValue,
                         ::testing::Values(SameValueCase{"1", Running, 1},
                                           SameValueCase{"0", Idle, 0}),
                         PrintedName());

TEST_F(LoadSequence, ARangeChangeWhileRunningTakesEffectAtTheNextPassOnly) {
    // 0.15 lies only in the new range (10,20) and 0.9 only in the default one, so the change must
    // swap which car is hidden.
    offlineMatchWithFills({0.15f, 0.9f});
    plugin.onLoad();
    ASSERT_TRUE(isShown(0));
    ASSERT_TRUE(isHidden(1));
    calls.clear();

    world.setCvar(rangeName, "(10,20)");

    expectRange(0.1f, 0.2f);
    EXPECT_EQ(recordedCalls(), std::vector<Call>{Call::GetStringValue});
    EXPECT_EQ(plugin.runState, Running);
    EXPECT_EQ(world.pendingTimers(), 1u);
    EXPECT_TRUE(isShown(0)) << "nothing changes before the next tick";

    advanceSeconds(0.1);
    EXPECT_TRUE(isHidden(0));
    EXPECT_TRUE(isShown(1));
}

TEST_F(LoadSequence, ChangeCallbacksReadTheVariableNotTheirTextArgument) {
    plugin.onLoad();
    // The host passes the previous text as the first argument; the plug-in must
    // read the variable it is handed instead.
    world.setCvar(rangeName, "(10,20)");
    // The previous text is now "(10,20)", so a callback that used its argument would end at 0.1
    // and 0.2.
    world.setCvar(rangeName, "(30,40)");
    expectRange(0.3f, 0.4f);

    world.setCvar(enabledName, "0");
    // Here the previous text is "0", which would leave the loop stopping. No time passes between
    // the two changes, so the loop returns to running before its last tick.
    world.setCvar(enabledName, "1");
    EXPECT_EQ(plugin.runState, Running);
}

TEST_F(LoadSequence, ARangeTextThatDoesNotParseKeepsTheRangeAndTheText) {
    // A range other than the default, so that keeping the old range can be told from falling back
    // to the default.
    world.setCvar(rangeName, "(50,80)");
    plugin.onLoad();

    world.setCvar(rangeName, "fifty");

    expectRange(0.5f, 0.8f);
    EXPECT_EQ(world.findCvar(rangeName)->value, "fifty");
}

TEST_F(LoadSequence, AnUnparsableRangeAtLoadKeepsTheDefault) {
    world.setCvar(rangeName, "(75,100");
    plugin.onLoad();
    expectRange(0.75f, 1.0f);
}

TEST_F(LoadSequence, OnUnloadLeavesTheLoopTheCarsAndTheCallbacksAlone) {
    offlineMatchWithFills({0.9f});
    plugin.onLoad();
    calls.clear();

    plugin.onUnload();

    // onUnload makes no host call at all, so the loop keeps its pending timer and the hook stays
    // registered.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(plugin.runState, Running);
    EXPECT_EQ(world.pendingTimers(), 1u);
    EXPECT_TRUE(isHidden(0));
    const sim::CVar* enabled = world.findCvar(enabledName);
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(enabled->hooks.size(), 1u);
}

}  // namespace
