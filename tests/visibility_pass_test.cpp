// The context test, the hiding pass and the restore pass.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "support/game_kinds.h"
#include "support/plugin_fixture.h"
#include "support/test_names.h"

using sim::Call;
using sim::GameKind;
using sim::Wrapper;

namespace {

// Each test arranges a simulated game through the fixture, calls the plug-in's context test,
// hiding pass or restore pass directly, then checks the cars' flags, the recorded calls or the
// wrapper counts. The hiding pass asks nothing about the kind of game and goes straight to the
// event, while the restore pass does nothing outside an offline match. Calls pile up in one
// record, so a test that counts the calls of a later pass clears the record first.
class VisibilityPass : public PluginFixture {};

struct ContextCase {
    GameKind kind;
    // The exact calls expected, in order. The whole list is compared, so a question asked after
    // the deciding one fails the test too.
    std::vector<Call> questions;
    bool offline;
};

class ContextTest : public VisibilityPass, public ::testing::WithParamInterface<ContextCase> {};

TEST_P(ContextTest, AsksInOrderAndStopsAtTheFirstDecidingAnswer) {
    world.setGameKind(GetParam().kind);
    EXPECT_EQ(plugin.isInOfflineMatch(), GetParam().offline);
    EXPECT_EQ(recordedCalls(), GetParam().questions);
}

// A no to the first question or a yes to a later one settles the answer as false. An online match
// therefore stops after two questions, and only an offline match, with one yes and three noes,
// gives true. Custom training needs the same four questions and differs only in the last answer.
INSTANTIATE_TEST_SUITE_P(
    EveryKindOfGame, ContextTest,
    ::testing::Values(
        ContextCase{GameKind::None, {Call::IsInGame}, false},
        ContextCase{GameKind::OnlineMatch, {Call::IsInGame, Call::IsInOnlineGame}, false},
        ContextCase{
            GameKind::Freeplay, {Call::IsInGame, Call::IsInOnlineGame, Call::IsInFreeplay}, false},
        ContextCase{
            GameKind::CustomTraining,
            {Call::IsInGame, Call::IsInOnlineGame, Call::IsInFreeplay, Call::IsInCustomTraining},
            false},
        ContextCase{
            GameKind::OfflineMatch,
            {Call::IsInGame, Call::IsInOnlineGame, Call::IsInFreeplay, Call::IsInCustomTraining},
            true}),
    PrintedName());

struct FillCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // letters, digits and underscores.
    const char* name;
    BoostRange range;
    float fill;
    bool hidden;
};

// GoogleTest finds this overload by the argument's type and prints the case with it when a test
// fails.
void PrintTo(const FillCase& c, std::ostream* out) {
    *out << "range (" << c.range.lower << ", " << c.range.upper << ") fill " << c.fill;
}

void PrintTo(const ContextCase& c, std::ostream* out) {
    sim::PrintTo(c.kind, out);
}

class HidingByFill : public VisibilityPass, public ::testing::WithParamInterface<FillCase> {};

TEST_P(HidingByFill, HidesExactlyTheFillsInsideTheInclusiveRange) {
    const FillCase& c = GetParam();
    offlineMatchWithFills({c.fill});
    // Start from the opposite flags, so that both directions are written.
    world.car(0).hidden2 = world.car(0).hiddenSelf = c.hidden ? 0 : 1;
    plugin.boostRange = c.range;

    plugin.applyBoostVisibility();

    // Both flags are compared at once, so a pass that wrote only one of them would leave the other
    // at its opposite starting value and fail.
    EXPECT_EQ(flags(0), (c.hidden ? std::pair{1u, 1u} : std::pair{0u, 0u}));
}

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// The bounds are compared exactly, without tolerance: nextafter gives the closest float on the
// outer side, about 0.74999994 below 0.75, and that must already be shown. With the range (0.8,
// 0.2), a fill of 0.8 meets the lower bound but not the upper, and 0.2 the upper but not the
// lower. A pass that swapped reversed bounds would hide both, and 0.5 as well.
INSTANTIATE_TEST_SUITE_P(
    Bounds, HidingByFill,
    ::testing::Values(
        FillCase{"AtTheLowerBound", {0.75f, 1.0f}, 0.75f, true},
        FillCase{"AtTheUpperBound", {0.75f, 1.0f}, 1.0f, true},
        FillCase{"JustBelowTheLowerBound", {0.75f, 1.0f}, std::nextafter(0.75f, 0.0f), false},
        FillCase{"JustAboveTheUpperBound", {0.75f, 1.0f}, std::nextafter(1.0f, 2.0f), false},
        FillCase{"BelowTheRange", {0.75f, 1.0f}, 0.5f, false},
        FillCase{"EmptyTank", {0.0f, 1.0f}, 0.0f, true},
        FillCase{"InsideTheWholeRange", {0.0f, 1.0f}, 0.5f, true},
        FillCase{"MinusZero", {0.0f, 1.0f}, -0.0f, true},
        FillCase{"NaN", {0.0f, 1.0f}, nan, false},  // NaN is never inside
        FillCase{"Infinity", {0.0f, 1.0f}, inf, false},
        FillCase{"MinusInfinity", {0.0f, 1.0f}, -inf, false},
        // Lower above upper: nothing inside.
        FillCase{"BetweenReversedBounds", {0.8f, 0.2f}, 0.5f, false},
        FillCase{"AtTheReversedLowerBound", {0.8f, 0.2f}, 0.8f, false},
        FillCase{"AtTheReversedUpperBound", {0.8f, 0.2f}, 0.2f, false},
        FillCase{"FullTankUnderALowerBoundAboveIt", {1.5f, 1.0f}, 1.0f, false},
        FillCase{"EmptyTankUnderALowerBoundAboveAFullOne", {1.5f, 1.0f}, 0.0f, false}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

TEST_F(VisibilityPass, AsksTheCountBeforeEveryIndexAndSetsBothFlagsInOrder) {
    offlineMatchWithFills({0.9f, 0.1f});
    plugin.applyBoostVisibility();

    // Two cars give three counts: one before each index and a last one that ends the loop. Within
    // a car, the fill is read before either flag is written, and SetHidden2 comes before
    // SetbHiddenSelf.
    EXPECT_EQ(trace(), (std::vector<std::string>{
                           "0.000000 GetGameEventAsServer event",
                           "0.000000 GetCars event",
                           "0.000000 Count cars 2",
                           "0.000000 Get cars 0",
                           "0.000000 GetBoostComponent car 0",
                           "0.000000 GetPercentBoostFull boost 0 0.9",
                           "0.000000 SetHidden2 car 0 1",
                           "0.000000 SetbHiddenSelf car 0 1",
                           "0.000000 Count cars 2",
                           "0.000000 Get cars 1",
                           "0.000000 GetBoostComponent car 1",
                           "0.000000 GetPercentBoostFull boost 1 0.1",
                           "0.000000 SetHidden2 car 1 0",
                           "0.000000 SetbHiddenSelf car 1 0",
                           "0.000000 Count cars 2",
                       }));
}

TEST_F(VisibilityPass, WritesBothFlagsOnEveryPassEvenWhenUnchanged) {
    offlineMatchWithFills({0.9f, 0.1f, 0.8f});
    plugin.applyBoostVisibility();
    plugin.applyBoostVisibility();
    // Three cars in two passes make six writes of each flag. A pass that skipped unchanged values
    // would stop at three.
    EXPECT_EQ(countOf(Call::SetHidden2), 6u);
    EXPECT_EQ(countOf(Call::SetbHiddenSelf), 6u);
}

TEST_F(VisibilityPass, EventWithoutCarsAsksTheCountOnceAndReleasesListAndEvent) {
    world.setGameKind(GameKind::OfflineMatch);
    plugin.applyBoostVisibility();

    EXPECT_EQ(recordedCalls(),
              (std::vector<Call>{Call::GetGameEventAsServer, Call::GetCars, Call::Count}));
    // The wrappers for the event and the list must be gone once the pass returns, even though its
    // loop never ran.
    EXPECT_EQ(world.stats().wrapper(Wrapper::Server).destroyed, 1);
    EXPECT_EQ(world.stats().wrapper(Wrapper::CarArray).destroyed, 1);
}

TEST_F(VisibilityPass, NullEventStopsBothPassesAfterTheQuestion) {
    offlineMatchWithFills({0.9f});
    world.car(0).hidden2 = world.car(0).hiddenSelf = 1;
    world.setEventPresent(false);

    plugin.applyBoostVisibility();
    EXPECT_EQ(recordedCalls(), std::vector<Call>{Call::GetGameEventAsServer});

    // Without this the hiding pass's own question would be counted below as well, giving two.
    calls.clear();
    plugin.unhideAllCars();
    // Single calls are counted here instead of comparing the whole record, because the restore
    // pass also checks the kind of game first.
    EXPECT_EQ(countOf(Call::GetGameEventAsServer), 1u);
    EXPECT_EQ(countOf(Call::GetCars), 0u);
    EXPECT_TRUE(isHidden(0));
}

TEST_F(VisibilityPass, NullCarsAreSkippedAndKeepTheirFlags) {
    offlineMatchWithFills({0.9f, 0.9f, 0.9f});
    // The car keeps its place in the list, but the game hands out a null wrapper for it.
    world.car(1).present = false;

    plugin.applyBoostVisibility();
    EXPECT_TRUE(isHidden(0));
    EXPECT_TRUE(isShown(1));
    EXPECT_TRUE(isHidden(2)) << "the pass goes on after a null car";

    // Set by hand, since the hiding pass left this car shown. The restore pass would clear these
    // flags if it did not skip the car.
    world.car(1).hidden2 = world.car(1).hiddenSelf = 1;
    plugin.unhideAllCars();
    EXPECT_TRUE(isShown(0));
    EXPECT_TRUE(isHidden(1)) << "the restore pass skips null cars too";
    EXPECT_TRUE(isShown(2));
}

TEST_F(VisibilityPass, CarWithoutBoostKeepsItsFlagsButIsShownByTheRestorePass) {
    offlineMatchWithFills({0.9f, 0.9f});
    world.removeBoost(0);
    world.car(0).hidden2 = world.car(0).hiddenSelf = 1;

    plugin.applyBoostVisibility();
    EXPECT_TRUE(isHidden(0));
    EXPECT_TRUE(isHidden(1));

    // Car 1 now falls out of the range. Its change to shown proves that the second pass ran on
    // past car 0, whose flags still stand.
    world.setBoostFill(1, 0.1f);
    plugin.applyBoostVisibility();
    EXPECT_TRUE(isHidden(0)) << "no boost component: flags untouched";
    EXPECT_TRUE(isShown(1));

    plugin.unhideAllCars();
    EXPECT_TRUE(isShown(0));
}

TEST_F(VisibilityPass, RestorePassShowsEveryCarWithoutReadingBoost) {
    offlineMatchWithFills({0.9f, 0.95f});
    plugin.applyBoostVisibility();
    calls.clear();

    plugin.unhideAllCars();

    EXPECT_TRUE(isShown(0));
    EXPECT_TRUE(isShown(1));
    EXPECT_EQ(countOf(Call::GetBoostComponent), 0u);
    EXPECT_EQ(countOf(Call::Count), 3u) << "the count is asked before each index";
}

class RestoreOutsideAnOfflineMatch : public VisibilityPass,
                                     public ::testing::WithParamInterface<GameKind> {};

TEST_P(RestoreOutsideAnOfflineMatch, TouchesNothing) {
    offlineMatchWithFills({0.9f});
    // The car is hidden while the match is still offline, so a restore pass that ignored the
    // change of game would visibly show it again.
    plugin.applyBoostVisibility();
    world.setGameKind(GetParam());
    calls.clear();

    plugin.unhideAllCars();

    EXPECT_TRUE(isHidden(0));
    EXPECT_EQ(countOf(Call::GetGameEventAsServer), 0u);
}

// Every kind of game but an offline match, in none of which the plug-in
// touches a car.
constexpr std::array everyOtherContext{GameKind::None, GameKind::OnlineMatch, GameKind::Freeplay,
                                       GameKind::CustomTraining};
static_assert(everyGameKindBut(GameKind::OfflineMatch, everyOtherContext),
              "a kind of game of sim::gameKinds is missing from everyOtherContext");

INSTANTIATE_TEST_SUITE_P(EveryOtherContext, RestoreOutsideAnOfflineMatch,
                         ::testing::ValuesIn(everyOtherContext), PrintedName());

TEST_F(VisibilityPass, EveryWrapperValueOfAPassIsDestroyedExactlyOnce) {
    offlineMatchWithFills({0.9f, 0.1f, 0.5f});
    world.car(1).present = false;
    world.removeBoost(2);

    plugin.applyBoostVisibility();

    const sim::Instrumentation& stats = world.stats();
    EXPECT_EQ(stats.wrapper(Wrapper::Server).constructed, 1);
    EXPECT_EQ(stats.wrapper(Wrapper::CarArray).constructed, 1);
    // Three cars are fetched, the null one included. Only two boost wrappers follow: car 1 is
    // skipped before its boost is asked for, while car 2 still yields a wrapper, a null one.
    EXPECT_EQ(stats.wrapper(Wrapper::Car).constructed, 3);
    EXPECT_EQ(stats.wrapper(Wrapper::Boost).constructed, 2);
    // The base types are checked along with the derived ones, so a wrapper whose base part was not
    // destroyed, or destroyed twice, shows up as well.
    for (Wrapper type : {Wrapper::Actor, Wrapper::GameEvent, Wrapper::Server, Wrapper::Vehicle,
                         Wrapper::Car, Wrapper::Boost, Wrapper::CarArray}) {
        EXPECT_EQ(stats.wrapper(type).destroyed, stats.wrapper(type).constructed)
            << sim::wrapperName(type);
    }
}

}  // namespace
