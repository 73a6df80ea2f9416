// The simulated SDK that the tests and nimbrel-sim stand on: its clock,
// timers, console variables and bookkeeping.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bakkesmod/wrappers/CVarManagerWrapper.h"
#include "bakkesmod/wrappers/GameWrapper.h"
#include "sim/clock.h"
#include "sim/world.h"

namespace {

using sim::Micros;
using sim::World;

// Timers made by at() write their own trace into ran, so a test checks both order and clock by
// comparing one list of strings. Each test gets a new World, and no test may build a second one
// beside it: the constructor throws while another World lives, as the last test here shows.
class SimulatedWorld : public ::testing::Test {
protected:
    // The delay counts from the clock at the time of the call, so at(50, "inside") called from a
    // timer running at 100 falls due at 150. The lambda reads world.now() when it runs, not when
    // it is scheduled, and holds its own copy of the name, because at() has long returned by then.
    void at(Micros delay, std::string name) {
        world.schedule(delay, [this, name](GameWrapper*) {
            ran.push_back(name + "@" + std::to_string(world.now()));
        });
    }
    World world;
    // What ran, in order, as "name@micros"; some tests add plain entries of their own, such as
    // "host hook".
    std::vector<std::string> ran;
};

// The end of an advance is inclusive: timers due at exactly 300 run in advance(300), and the one
// due at 301 stays. The due times are scheduled out of order, and c and d share 300 with others
// scheduled around them, so neither plain schedule order nor an unstable sort by due time would
// give the expected list.
TEST_F(SimulatedWorld, RunsDueTimersInDueOrderWithTiesInScheduleOrder) {
    at(300, "c");
    at(100, "a");
    at(300, "d");
    at(200, "b");
    at(301, "late");

    world.advance(300);

    EXPECT_EQ(ran, (std::vector<std::string>{"a@100", "b@200", "c@300", "d@300"}));
    EXPECT_EQ(world.now(), 300);
    EXPECT_EQ(world.pendingTimers(), 1u);
}

// Timers made by a running timer join the advance in progress. The first runs at 100 and schedules
// for 100, 150 and 600; the advance ends at 200, so the first two still run and the third waits.
// The zero delay runs at the same instant, without the clock moving.
TEST_F(SimulatedWorld, RunsTimersScheduledDuringAnAdvanceThatFallDueWithinIt) {
    world.schedule(100, [this](GameWrapper* game) {
        EXPECT_EQ(game, world.gameWrapper().get());
        ran.push_back("first@" + std::to_string(world.now()));
        at(0, "same-instant");
        at(50, "inside");
        at(500, "outside");
    });

    world.advance(200);

    EXPECT_EQ(ran, (std::vector<std::string>{"first@100", "same-instant@100", "inside@150"}));
    EXPECT_EQ(world.now(), 200);
    // 600 is 100 + 500: the delay counted from the clock inside the callback, not from the 200 at
    // which the advance ended.
    EXPECT_EQ(world.pendingDueTimes(), std::vector<Micros>{600});
}

// An advance that may be stopped stops only where the clock moves on: every
// timer of an instant runs, or none does.
struct StopCase {
    // Also becomes the suffix of the test's name, so it must be unique among the cases and hold
    // only letters, digits and underscores.
    const char* name;
    int answersYes;  // the asks answered yes before the first no; -1: never no
    std::vector<std::string> ran;
    // The clock when advanceWhile returns: the last instant whose timers ran if it was stopped, or
    // the full 350 if it was not.
    Micros clock;
    // Absolute due times still waiting, in ascending order, with one entry for each timer: two
    // timers due at 100 give 100 twice.
    std::vector<Micros> pending;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StopCase. Without it a failing case would be shown as a dump of bytes.
void PrintTo(const StopCase& stop, std::ostream* out) {
    *out << stop.name;
}

class StoppableAdvance : public ::testing::TestWithParam<StopCase> {};

// Timers wait at 0, 100, 100, 200 and 300, and the advance goes to 350. The predicate is asked
// before the clock moves to the next timer's instant, not before each timer: there is no ask ahead
// of the one due at 0, one ask for the pair at 100, and none for the last stretch from 300 to 350,
// where no timer waits.
TEST_P(StoppableAdvance, StopsOnlyBetweenInstantsAndLeavesTheClockAtTheLastOne) {
    World world;
    std::vector<std::string> ran;
    const auto at = [&](Micros delay, std::string name) {
        world.schedule(delay, [&world, &ran, name](GameWrapper*) {
            ran.push_back(name + "@" + std::to_string(world.now()));
        });
    };
    at(0, "now");
    at(100, "a1");
    at(200, "b");
    at(100, "a2");
    at(300, "c");
    // What had run, and where the clock stood, at each ask.
    std::vector<std::string> asked;
    int yesLeft = GetParam().answersYes;
    // With answersYes 1 the first ask finds 1, answers yes and leaves 0; the second finds 0 and
    // answers no. The count is then -1, which would answer yes again, so an ask after the no would
    // not end the run a second time but would show as an extra entry in asked.
    const bool whole = world.advanceWhile(350, [&] {
        asked.push_back(std::to_string(ran.size()) + " run, clock " + std::to_string(world.now()));
        return yesLeft < 0 || yesLeft-- > 0;
    });

    const std::vector<std::string> allAsks = {"1 run, clock 0", "3 run, clock 100",
                                              "4 run, clock 200"};
    // A stopped run is asked once more than it was answered yes, the extra ask being the no
    // itself: 1 yes makes 2 asks. A run that is never stopped sees all three.
    const std::size_t asks = GetParam().answersYes < 0
                                 ? allAsks.size()
                                 : static_cast<std::size_t>(GetParam().answersYes) + 1;
    EXPECT_EQ(asked, std::vector<std::string>(allAsks.begin(), allAsks.begin() + asks));
    EXPECT_EQ(whole, GetParam().answersYes < 0);
    EXPECT_EQ(ran, GetParam().ran);
    EXPECT_EQ(world.now(), GetParam().clock);
    EXPECT_EQ(world.pendingDueTimes(), GetParam().pending);

    // The rest comes with the next advance, as if the run had never stopped.
    world.advance(350 - world.now());
    // Whatever the stopping point, the final list is the same, which shows that a stop loses no
    // timer, repeats none and shifts no due time.
    EXPECT_EQ(ran, (std::vector<std::string>{"now@0", "a1@100", "a2@100", "b@200", "c@300"}));
}

INSTANTIATE_TEST_SUITE_P(
    SimulatedWorld, StoppableAdvance,
    ::testing::Values(
        StopCase{"BeforeTheFirstLaterInstant", 0, {"now@0"}, 0, {100, 100, 200, 300}},
        StopCase{"AfterBothTimersOfAnInstant", 1, {"now@0", "a1@100", "a2@100"}, 100, {200, 300}},
        StopCase{"Never", -1, {"now@0", "a1@100", "a2@100", "b@200", "c@300"}, 350, {}}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// Of the first three timers, "module" and "a" run at 100 and leave their nodes for reuse, one of
// them having belonged to owner 7. The next two must carry nothing over: if "b" kept the old owner
// it would be dropped with the module, and if it kept the old due time it would not run at 150.
TEST_F(SimulatedWorld, ReusedTimerStorageTakesTheNewTimersDueTimeAndOwner) {
    world.reserveTimers(2);
    at(300, "c");
    {
        // Whatever is scheduled while this scope lives belongs to owner 7; the braces end the
        // scope, so that the next timer belongs to the host again.
        World::OwnerScope module(world, 7);
        at(100, "module");
    }
    at(100, "a");  // beyond the reserve: fresh storage
    world.advance(100);
    // Both nodes that ran are spare now, with their old due times and owners.
    at(50, "b");
    {
        World::OwnerScope module(world, 7);
        at(150, "module again");
    }
    // Must take only "module again", due at 250. The advance below runs to 400, past that time, so
    // a timer wrongly kept would appear in ran.
    world.dropOwnedBy(7);

    world.advance(300);

    EXPECT_EQ(ran, (std::vector<std::string>{"module@100", "a@100", "b@150", "c@300"}));
    EXPECT_EQ(world.pendingTimers(), 0u);
}

// 0.4 of a microsecond gives 0 and 0.6 gives 1. Rounding also absorbs the error of float: 0.1f is
// slightly more than a tenth, yet gives exactly 100'000. The conversion itself maps negative and
// NaN delays to 0.
TEST_F(SimulatedWorld, SetTimeoutRoundsTheDelayToTheNearestMicrosecond) {
    struct Case {
        float seconds;
        Micros micros;
    };
    for (const Case& c :
         {Case{0.1f, 100'000}, Case{1.0f, 1'000'000}, Case{0.0000004f, 0}, Case{0.0000006f, 1},
          Case{-1.0f, 0}, Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        EXPECT_EQ(World::delayToMicros(c.seconds), c.micros) << c.seconds;
    }
    // Only a lower bound is fixed for infinity: 2^60 microseconds is over 36,000 years, far beyond
    // any clock the tests reach.
    EXPECT_GT(World::delayToMicros(std::numeric_limits<float>::infinity()), Micros{1} << 60);

    world.gameWrapper()->SetTimeout([](GameWrapper*) {}, 0.1f);
    EXPECT_EQ(world.pendingDueTimes(), std::vector<Micros>{100'000});
}

// The first registration wins. The second call returns the existing variable and ignores its own
// default and description, and the reference from the first call stays good.
TEST_F(SimulatedWorld, RegisteringANameTwiceGivesTheSameVariable) {
    sim::CVar& first = world.registerCvar("x", {"1", "first"});
    sim::CVar& second = world.registerCvar("x", {"2", "second"});
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.value, "1");
    EXPECT_EQ(first.registration.description, "first");
}

// A text set earlier takes precedence over the default given at registration; y, which nobody set,
// shows the default being used otherwise.
TEST_F(SimulatedWorld, TextSetBeforeRegistrationIsWhereRegistrationStarts) {
    world.setCvar("x", "(10,20)");
    EXPECT_EQ(world.registerCvar("x", {"(75,100)", ""}).value, "(10,20)");
    EXPECT_EQ(world.registerCvar("y", {"(75,100)", ""}).value, "(75,100)");
}

TEST_F(SimulatedWorld, EverySetRunsTheChangeCallbacksInHookOrderEvenForTheSameText) {
    sim::CVar& cvar = world.registerCvar("x", {"a", ""});
    // Registering x again through the SDK's manager yields a wrapper for the same variable, so the
    // hooks added through it fire on world.setCvar.
    CVarWrapper wrapper =
        world.cvarManager()->registerCvar("x", "", "", false, false, 0, false, 0, false);
    std::vector<std::string> seen;
    wrapper.addOnValueChanged([&](std::string previous, CVarWrapper changed) {
        seen.push_back("1:" + previous + ">" + changed.getStringValue());
    });
    wrapper.addOnValueChanged(
        [&](std::string, CVarWrapper changed) { seen.push_back("2:" + changed.getStringValue()); });

    world.setCvar("x", "b");
    world.setCvar("x", "b");

    // By the time a callback runs the variable already holds the new text, while the callback's
    // first argument is the old one. The second set of "b" therefore reads b>b, and both hooks
    // still run.
    EXPECT_EQ(seen, (std::vector<std::string>{"1:a>b", "2:b", "1:b>b", "2:b"}));
    EXPECT_EQ(cvar.value, "b");
}

// The text a callback hears, for each choice of the host, on a change and on
// a set that keeps the text.
TEST_F(SimulatedWorld, TheCallbackTextIsTheHostsChoice) {
    using Text = sim::HostBehaviour::CallbackText;
    struct Case {
        Text text;
        // The texts heard for two sets of "b" on a variable that starts as "a". With Previous
        // these are "a" and then "b", since the second set replaces a "b".
        std::vector<std::string> heard;
    };
    for (const Case& c : {Case{Text::Previous, {"a", "b"}}, Case{Text::New, {"b", "b"}},
                          Case{Text::Empty, {"", ""}}}) {
        SCOPED_TRACE(std::string(sim::callbackTextName(c.text)));
        world.setHostBehaviour({c.text, sim::HostBehaviour::CallbacksRun::OnEverySet, false});
        // Each choice gets a variable of its own name. With one shared name the second round would
        // start from the "b" left by the first, because registering again keeps the existing
        // value.
        sim::CVar& cvar =
            world.registerCvar("x" + std::string(sim::callbackTextName(c.text)), {"a", ""});
        std::vector<std::string> heard;
        world.hook(cvar, [&](std::string text, CVarWrapper) { heard.push_back(text); });
        world.setCvar(cvar.name, "b");
        world.setCvar(cvar.name, "b");
        EXPECT_EQ(heard, c.heard);
    }
}

// Starting from "a", the sets a, b, b, a hold two real changes, the second and the fourth, so two
// calls are expected. Setting the default text again is no change either.
TEST_F(SimulatedWorld, AHostThatCallsOnlyOnChangeSkipsASetThatKeepsTheText) {
    world.setHostBehaviour({sim::HostBehaviour::CallbackText::Previous,
                            sim::HostBehaviour::CallbacksRun::OnChange, false});
    sim::CVar& cvar = world.registerCvar("x", {"a", ""});
    std::vector<std::string> seen;
    world.hook(cvar, [&](std::string previous, CVarWrapper changed) {
        seen.push_back(previous + ">" + changed.getStringValue());
    });
    for (const char* text : {"a", "b", "b", "a"})
        world.setCvar("x", text);
    EXPECT_EQ(seen, (std::vector<std::string>{"a>b", "b>a"}));
}

// The extra call happens inside hook(), before any set. It does not alter what follows: the set of
// "b" still reports "a" as the previous text.
TEST_F(SimulatedWorld, AHostThatCallsWhenHookedRunsTheCallbackOnceAtOnce) {
    world.setHostBehaviour({sim::HostBehaviour::CallbackText::Previous,
                            sim::HostBehaviour::CallbacksRun::OnEverySet, true});
    sim::CVar& cvar = world.registerCvar("x", {"a", ""});
    std::vector<std::string> seen;
    world.hook(cvar, [&](std::string text, CVarWrapper variable) {
        seen.push_back(text + ":" + variable.getStringValue());
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a:a"}))
        << "the current text, there being no previous";
    world.setCvar("x", "b");
    EXPECT_EQ(seen, (std::vector<std::string>{"a:a", "a:b"}));
}

// Setting a name that nobody registered creates an entry, which is why findCvar can be
// dereferenced here, but leaves it unregistered and without hooks.
TEST_F(SimulatedWorld, SettingAnUnregisteredVariableRunsNothing) {
    world.setCvar("x", "1");
    EXPECT_FALSE(world.findCvar("x")->registered);
    EXPECT_TRUE(world.findCvar("x")->hooks.empty());
}

// With three cars the valid indices are 0 to 2, so -1 and 3 are the nearest misses on either side.
// The boost setters refuse the same index that car() does.
TEST_F(SimulatedWorld, ACarOutsideTheListIsNoCar) {
    world.setCarCount(3);
    for (const int index : {-1, 3, 4})
        EXPECT_THROW(world.car(index), std::out_of_range) << index;
    EXPECT_THROW(world.setBoostFill(3, 0.5f), std::out_of_range);
    EXPECT_THROW(world.removeBoost(3), std::out_of_range);
    EXPECT_EQ(world.car(2).target.index, 2);
}

// The lines that scripts read keep six decimals; what people read drops the
// zeros that carry nothing, and never a digit that does.
TEST(ClockText, WritesScriptsSixDecimalsAndPeopleTheShortestExactDecimal) {
    struct Case {
        Micros at;
        const char* forScripts;
        const char* forPeople;
    };
    // Only zeros at the end of the fraction go: 1'000'010 keeps the zeros before its last 1, and
    // 100'000'000'000 loses its fraction and point but none of the zeros of 100000. The sign
    // survives in both forms.
    for (const Case& c : {
             Case{0, "0.000000", "0 s"},
             Case{1, "0.000001", "0.000001 s"},
             Case{100'000, "0.100000", "0.1 s"},
             Case{1'000'010, "1.000010", "1.00001 s"},
             Case{3'425'500'000, "3425.500000", "3425.5 s"},
             Case{12'345'678'900, "12345.678900", "12345.6789 s"},
             Case{100'000'000'000, "100000.000000", "100000 s"},
             Case{-1'500'000, "-1.500000", "-1.5 s"},
         }) {
        EXPECT_EQ(sim::clockText(c.at), c.forScripts) << c.at;
        EXPECT_EQ(sim::secondsText(c.at), c.forPeople) << c.at;
    }
}

// The whole text has to be one number, with white space allowed around it: "1x" is false although
// it begins with a number, and so are words, "true" among them, and "nan".
TEST(CvarTextAsBool, IsTrueForAWholeNonZeroNumber) {
    struct Case {
        const char* text;
        bool value;
    };
    for (const Case& c :
         {Case{"1", true}, Case{"0", false}, Case{"2", true}, Case{"-1", true}, Case{"0.5", true},
          Case{"0.0", false}, Case{" 1 ", true}, Case{"", false}, Case{"abc", false},
          Case{"1x", false}, Case{"nan", false}, Case{"true", false}}) {
        EXPECT_EQ(sim::cvarTextAsBool(c.text), c.value) << '"' << c.text << '"';
    }
    // The length is given explicitly because a string built from the bare literal would end at the
    // NUL and be just "1", which is true.
    EXPECT_FALSE(sim::cvarTextAsBool(std::string("1\0", 2))) << "a NUL is not white space";
}

// Owner 7 and the host each have a timer at the same instant and a hook on the same variable, so
// only ownership can decide which of them survive the drop.
TEST_F(SimulatedWorld, DroppingAnOwnerRemovesItsTimersAndCallbacksOnly) {
    sim::CVar& cvar = world.registerCvar("x", {"a", ""});
    {
        World::OwnerScope module(world, 7);
        at(100, "module");
        world.hook(cvar, [&](std::string, CVarWrapper) { ran.push_back("module hook"); });
    }
    at(100, "host");
    world.hook(cvar, [&](std::string, CVarWrapper) { ran.push_back("host hook"); });

    world.dropOwnedBy(7);
    world.advance(100);
    world.setCvar("x", "b");

    EXPECT_EQ(ran, (std::vector<std::string>{"host@100", "host hook"}));
}

// The inner at() opens no scope of its own, and the current owner is back to 0 before the advance.
// The new timer, due at 20, can belong to 7 only if the world restores the owner while its
// callback runs; the drop then removes it.
TEST_F(SimulatedWorld, CallbacksRunUnderTheOwnerThatRegisteredThem) {
    {
        World::OwnerScope module(world, 7);
        world.schedule(10, [this](GameWrapper*) { at(10, "rescheduled"); });
    }
    EXPECT_EQ(world.currentOwner(), 0u);
    world.advance(10);
    world.dropOwnedBy(7);
    EXPECT_EQ(world.pendingTimers(), 0u) << "a timer scheduled by a module's timer is the module's";
}

TEST_F(SimulatedWorld, CountsWrapperValuesAndCalls) {
    world.setCarCount(1);
    {
        ServerWrapper server = world.gameWrapper()->GetGameEventAsServer();
        ArrayWrapper<CarWrapper> cars = server.GetCars();
        CarWrapper car = cars.Get(0);
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is counted
        CarWrapper copy = car;
        EXPECT_EQ(world.stats().wrapper(sim::Wrapper::Car).alive(), 2);
        // Three actors are alive because the event, the car and its copy each count as an actor as
        // well as under their own kind; the list does not.
        EXPECT_EQ(world.stats().wrapper(sim::Wrapper::Actor).alive(), 3);
    }
    EXPECT_EQ(world.stats().aliveWrappers(), 0);
    EXPECT_EQ(world.stats().calls(sim::Call::Get), 1u);
    EXPECT_EQ(world.stats().calls(sim::Call::GetGameEventAsServer), 1u);
}

// Each kind of call and of wrapper value, the last of its list included, has
// a counter and a name of its own, so that a kind added to a list is counted
// apart from every other.
TEST(Instrumentation, EveryKindHasItsOwnCounterAndName) {
    // Each kind is counted once and read back at once. Two kinds sharing a counter would show when
    // the second of them read 2 instead of 1.
    sim::Instrumentation stats;
    std::set<std::string_view> names;
    for (const sim::Call call : sim::allCalls) {
        stats.countCall(call);
        EXPECT_EQ(stats.calls(call), 1u) << sim::callName(call);
        names.insert(sim::callName(call));
    }
    for (const sim::Wrapper wrapper : sim::allWrappers) {
        stats.constructed(wrapper);
        EXPECT_EQ(stats.wrapper(wrapper).alive(), 1) << sim::wrapperName(wrapper);
        names.insert(sim::wrapperName(wrapper));
    }
    EXPECT_EQ(stats.totalCalls(), sim::allCalls.size());
    EXPECT_EQ(stats.aliveWrappers(), static_cast<std::int64_t>(sim::allWrappers.size()));
    // Names of calls and of wrappers go into one set, so the sum fits only if no name repeats,
    // even across the two lists. An empty name would count as one distinct entry, hence the
    // separate check below.
    EXPECT_EQ(names.size(), sim::allCalls.size() + sim::allWrappers.size());
    EXPECT_EQ(names.count(""), 0u);
}

// A trace line shows the number of a call that carries one (a flag, an
// index, a delay, a value read) and no number for the others.
TEST(Instrumentation, ATraceLineShowsTheNumberOfTheCallsThatCarryOne) {
    using sim::Call;
    const std::set<Call> carryANumber{
        Call::IsInGame,   Call::IsInOnlineGame, Call::IsInFreeplay, Call::IsInCustomTraining,
        Call::SetTimeout, Call::Count,          Call::Get,          Call::GetPercentBoostFull,
        Call::SetHidden2, Call::SetbHiddenSelf, Call::GetBoolValue,
    };
    for (const Call call : sim::allCalls) {
        // Every record is given the number 7, so whether the line shows it depends on the kind of
        // call alone.
        const std::string line = sim::formatCallRecord({1'500'000, call, {}, 7, {}});
        const std::string name(sim::callName(call));
        EXPECT_EQ(line, "1.500000 " + name + (carryANumber.contains(call) ? " 7" : ""));
    }
}

// Uses no fixture, since a fixture's World would already be active and the one built here would
// throw. The check after the braces shows that destruction frees the place for the next World.
TEST(SimulatedWorldLifetime, OnlyOneWorldIsActiveAtATime) {
    {
        World world;
        EXPECT_EQ(World::activeOrNull(), &world);
        EXPECT_THROW(World second, std::logic_error);
    }
    EXPECT_EQ(World::activeOrNull(), nullptr);
}

}  // namespace
