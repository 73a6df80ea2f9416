// The simulated SDK punishes what a real host would: every call on a null
// wrapper other than its truth test, copy, assignment and destruction, an
// index outside the car list, and a timer with a negative or NaN delay. The
// call is recorded as a fault, with the clock, and throws, so that nothing
// built on a forgiving host can pass; its trace line says what it reached.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "bakkesmod/wrappers/ArrayWrapper.h"
#include "bakkesmod/wrappers/BoostWrapper.h"
#include "bakkesmod/wrappers/CVarManagerWrapper.h"
#include "bakkesmod/wrappers/CVarWrapper.h"
#include "bakkesmod/wrappers/CarWrapper.h"
#include "bakkesmod/wrappers/GameWrapper.h"
#include "bakkesmod/wrappers/ServerWrapper.h"
#include "sim/world.h"
#include "support/host_checks.h"

using sim::Call;

namespace {

// An event with two cars: car 0 with a boost component, car 1 without one,
// and a third element that is null. The clock stands at 3.1 s.
class StrictHost : public ::testing::Test {
protected:
    // A car that is not present still takes up its place: the count stays 3, so index 2 is in
    // range and yields a null wrapper, while index 3 is a fault. The clock is moved off zero so
    // that a fault or trace line that failed to carry the current time would show.
    StrictHost() {
        world.setCarCount(3);
        world.removeBoost(1);
        world.car(2).present = false;
        world.advance(3'100'000);
    }
    // Runs after each test body, so a test that provokes faults has to take them off the record
    // itself, as expectFault does.
    void TearDown() override { expectCleanHost(world); }

    GameWrapper& game() { return *world.gameWrapper(); }
    // Goes through the same calls a module makes, so each use also counts and traces
    // GetGameEventAsServer, GetCars and Get, and faults at GetCars while the event is missing. The
    // wrappers in between are temporaries; the returned car does not depend on them.
    CarWrapper car(int index) { return game().GetGameEventAsServer().GetCars().Get(index); }

    // Runs `call`, which must fault exactly once with this call and target.
    void expectFault(const std::function<void()>& call, Call expected, const std::string& target,
                     const std::string& message) {
        // The count has to rise by exactly one, so `call` may make other kinds of calls on its way
        // but the expected kind only once, as the one that faults.
        const std::uint64_t callsBefore = world.stats().calls(expected);
        EXPECT_THROW(call(), sim::HostFault);
        // Taking the faults also empties the record, so the next call of expectFault, often in the
        // same loop, starts from none.
        const std::vector<sim::FaultRecord> faults = world.takeFaults();
        // A fatal check, because faults[0] is read next. It ends only this helper; the calling
        // test goes on.
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0].call, expected);
        EXPECT_EQ(faults[0].target, target);
        EXPECT_EQ(faults[0].at, 3'100'000);
        EXPECT_EQ(sim::formatFault(faults[0]), "3.1 s: " + message);
        EXPECT_EQ(world.stats().calls(expected), callsBefore + 1) << "the faulting call is counted";
    }

    sim::World world;
};

// Nulls come in two ways: from the world, by way of an absent car, boost component or event, or
// from a wrapper built from 0. The target names the kind of null, and the loop builds the message
// from it: SetHidden2 with "null car" must read "the module called SetHidden2 on a null car".
TEST_F(StrictHost, EveryOperationOnANullWrapperIsAFault) {
    struct Case {
        const char* what;
        std::function<void()> call;
        Call expected;
        const char* target;
    };
    const std::vector<Case> cases = {
        {"SetHidden2 on a null element", [&] { car(2).SetHidden2(1); }, Call::SetHidden2,
         "null car"},
        {"SetbHiddenSelf on a null element", [&] { car(2).SetbHiddenSelf(0); },
         Call::SetbHiddenSelf, "null car"},
        {"the boost of a null element", [&] { car(2).GetBoostComponent(); },
         Call::GetBoostComponent, "null car"},
        {"the fill of a missing boost component",
         [&] { car(1).GetBoostComponent().GetPercentBoostFull(); }, Call::GetPercentBoostFull,
         "null boost component"},
        {"a flag of a missing boost component", [&] { car(1).GetBoostComponent().SetHidden2(1); },
         Call::SetHidden2, "null boost component"},
        {"the cars of a missing event",
         [&] {
             // Done inside the case, so that it takes effect just before the call; the loop puts
             // the event back before the next case.
             world.setEventPresent(false);
             game().GetGameEventAsServer().GetCars();
         },
         Call::GetCars, "null event"},
        {"a flag of a missing event",
         [&] {
             world.setEventPresent(false);
             game().GetGameEventAsServer().SetbHiddenSelf(1);
         },
         Call::SetbHiddenSelf, "null event"},
        {"a flag of an actor made from 0", [] { ActorWrapper(0).SetHidden2(1); }, Call::SetHidden2,
         "null actor"},
        {"the count of a null list", [] { ArrayWrapper<CarWrapper>(0).Count(); }, Call::Count,
         "null car list"},
        {"an element of a null list", [] { ArrayWrapper<CarWrapper>(0).Get(0); }, Call::Get,
         "null car list"},
        {"the text of a null variable", [] { CVarWrapper(0).getStringValue(); },
         Call::GetStringValue, "null console variable"},
        {"the value of a null variable", [] { CVarWrapper(0).getBoolValue(); }, Call::GetBoolValue,
         "null console variable"},
        {"a callback on a null variable",
         [] { CVarWrapper(0).addOnValueChanged([](std::string, CVarWrapper) {}); },
         Call::AddOnValueChanged, "null console variable"},
        {"registering with a null manager",
         [] { CVarManagerWrapper(0).registerCvar("x", "", "", false, false, 0, false, 0, false); },
         Call::RegisterCvar, "null console-variable manager"},
        {"a question to a null game", [] { GameWrapper(0).IsInFreeplay(); }, Call::IsInFreeplay,
         "null game wrapper"},
        {"the event of a null game", [] { GameWrapper(0).GetGameEventAsServer(); },
         Call::GetGameEventAsServer, "null game wrapper"},
        {"a timer of a null game", [] { GameWrapper(0).SetTimeout([](GameWrapper*) {}, 1.0f); },
         Call::SetTimeout, "null game wrapper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes what the missing-event cases change. Otherwise a case that uses car() after one
        // of them would fault at GetCars instead of at the call it is about.
        world.setEventPresent(true);
        expectFault(
            c.call, c.expected, c.target,
            "the module called " + std::string(sim::callName(c.expected)) + " on a " + c.target);
    }
    // The throw unwinds through the temporaries of expressions such as car(2).SetHidden2(1), and
    // their destructors have to bring every count back to zero.
    EXPECT_EQ(world.stats().aliveWrappers(), 0) << "values made before a fault are destroyed";
}

// These are the operations a module needs to find out that it holds a null, so they must stay free
// of faults. Assigning a null over a present car makes that wrapper null too.
TEST_F(StrictHost, TheTruthTestCopyAssignmentAndDestructionOfANullWrapperAreNoFault) {
    CarWrapper null = car(2);
    EXPECT_FALSE(null);
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is what is tested
    CarWrapper copy = null;
    EXPECT_FALSE(copy);
    CarWrapper present = car(0);
    EXPECT_TRUE(present);
    present = null;
    EXPECT_FALSE(present);
    // Asking a present car for a boost component it lacks is allowed and gives a null; the fault
    // comes only with a call on that null.
    EXPECT_FALSE(car(1).GetBoostComponent());
    world.setEventPresent(false);
    EXPECT_FALSE(game().GetGameEventAsServer());
    EXPECT_TRUE(world.faults().empty());
}

TEST_F(StrictHost, AnIndexOutsideTheCarListIsAFault) {
    // The list wrapper is fetched once and kept while the number of cars changes below. Its Get
    // checks against the count at the time of the call, so the message goes from 3 cars to 1 car
    // to 0 cars.
    ArrayWrapper<CarWrapper> cars = game().GetGameEventAsServer().GetCars();
    for (const int index : {-1, 3, 4, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(index);
        expectFault([&] { cars.Get(index); }, Call::Get, "car list",
                    "the module called Get(" + std::to_string(index) + ") on a car list of 3 cars");
    }
    world.setCarCount(1);
    expectFault([&] { cars.Get(1); }, Call::Get, "car list",
                "the module called Get(1) on a car list of 1 car");
    world.setCarCount(0);
    expectFault([&] { cars.Get(0); }, Call::Get, "car list",
                "the module called Get(0) on a car list of 0 cars");
}

// The sign is judged on the delay as passed, before rounding: -1e-7 s would round to 0
// microseconds and is still a fault, while +1e-7 s is accepted.
TEST_F(StrictHost, ATimerWithANegativeOrNanDelayIsAFault) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        float delay;
        const char* shown;
    };
    for (const Case& c : {Case{-1.0f, "-1"}, Case{-1e-7f, "-1e-07"}, Case{-infinity, "-inf"},
                          Case{std::numeric_limits<float>::quiet_NaN(), "nan"}}) {
        SCOPED_TRACE(c.shown);
        expectFault([&] { game().SetTimeout([](GameWrapper*) {}, c.delay); }, Call::SetTimeout,
                    "game",
                    std::string("the module called SetTimeout with a delay of ") +
                        (std::isnan(c.delay) ? "nan" : c.shown) + " s");
    }
    // A refused delay leaves no timer behind.
    EXPECT_EQ(world.pendingTimers(), 0u);

    // The accepted edges: negative zero is not less than zero, and infinity, though it lies beyond
    // any reachable clock, is neither negative nor NaN.
    for (const float delay : {0.0f, -0.0f, 1e-7f, infinity})
        game().SetTimeout([](GameWrapper*) {}, delay);
    EXPECT_EQ(world.pendingTimers(), 4u);
    EXPECT_TRUE(world.faults().empty());
}

TEST_F(StrictHost, AnEmptyCallbackIsAFault) {
    // The delay is a valid one, so the empty callback is the only ground for the fault.
    expectFault([&] { game().SetTimeout(nullptr, 0.1f); }, Call::SetTimeout, "game",
                "the module called SetTimeout with an empty callback");
    world.cvarManager()->registerCvar("x", "", "", false, false, 0, false, 0, false);
    expectFault(
        [&] {
            world.cvarManager()
                ->registerCvar("x", "", "", false, false, 0, false, 0, false)
                .addOnValueChanged(nullptr);
        },
        Call::AddOnValueChanged, "console variable",
        "the module called addOnValueChanged with an empty callback");
    // The fault comes before anything is stored, so a later set of x finds no empty callback to
    // run.
    EXPECT_TRUE(world.findCvar("x")->hooks.empty());
}

// A trace line names what the call reached, as --trace prints it: the event,
// or null where there is none; the boost component of a car that got one
// again; and for a call on a null car, the number it was called with.
TEST_F(StrictHost, ATraceLineNamesWhatTheCallReachedAndTheNumberItWasCalledWith) {
    std::vector<std::string> traced;
    // The observer holds a reference to the local traced, while the world belongs to the fixture
    // and outlives it, so it has to be removed before the test ends.
    world.setCallObserver(
        [&](const sim::CallRecord& record) { traced.push_back(sim::formatCallRecord(record)); });
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"the event", [&] { game().GetGameEventAsServer(); },
         "3.100000 GetGameEventAsServer event"},
        {"no event",
         [&] {
             world.setEventPresent(false);
             game().GetGameEventAsServer();
         },
         "3.100000 GetGameEventAsServer null"},
        {"SetHidden2 on a null car", [&] { car(2).SetHidden2(1); }, "3.100000 SetHidden2 null 1"},
        {"SetbHiddenSelf on a null car", [&] { car(2).SetbHiddenSelf(1); },
         "3.100000 SetbHiddenSelf null 1"},
        {"the fill of a boost component made again",
         [&] {
             // Car 1 lost its component in the constructor; setting a fill gives it one again. In
             // the expected line, 1 is the car and 0.8 the fill that was read.
             world.setBoostFill(1, 0.8f);
             car(1).GetBoostComponent().GetPercentBoostFull();
         },
         "3.100000 GetPercentBoostFull boost 1 0.8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.setEventPresent(true);
        traced.clear();
        try {
            // The null-car cases throw here, yet their trace line is expected all the same, so the
            // observer must hear of a call before its fault is thrown. The handler then clears the
            // record for TearDown.
            c.call();
        } catch (const sim::HostFault&) {
            world.takeFaults();
        }
        ASSERT_FALSE(traced.empty());
        // Only the last line is compared, because car() traces the calls that lead up to the one
        // under test.
        EXPECT_EQ(traced.back(), c.line);
    }
    world.setCallObserver(nullptr);
}

// Catching the exception does not clear the record; only takeFaults does, which returns the fault
// and leaves the list empty. If nothing were thrown, the text check in the handler would be
// skipped, but the count after it would still fail.
TEST_F(StrictHost, AFaultStaysOnRecordEvenWhenTheCallerSwallowsIt) {
    try {
        car(2).SetHidden2(1);
    } catch (const sim::HostFault& fault) {
        EXPECT_STREQ(fault.what(), "3.1 s: the module called SetHidden2 on a null car");
    }
    ASSERT_EQ(world.faults().size(), 1u);
    EXPECT_EQ(world.takeFaults().size(), 1u);
    EXPECT_TRUE(world.faults().empty());
}

}  // namespace
