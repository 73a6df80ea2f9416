// The enable handshake and the self-rescheduling timer loop.

#include <gtest/gtest.h>

#include <array>

#include "support/game_kinds.h"
#include "support/plugin_fixture.h"
#include "support/test_names.h"

using sim::Call;
using sim::GameKind;

namespace {

// The fixture drives the plug-in through setEnabled and simulated time, then reads back runState,
// the cars' flags, the recorded SDK calls and the host's pending timers. Enabling from Idle runs a
// tick inside the call, and each tick while Running schedules the next, so a live chain shows as
// exactly one pending timer. Disabling only marks the state Stopping; the tick already pending
// finishes the job and leaves Idle. Many tests therefore clear the call record after their set-up,
// so that the enabling tick's calls are not counted.
class HidingLoop : public PluginFixture {
protected:
    // Stopping is reachable only through Running, hence the two calls in this order. Time must not
    // advance here: the pending tick would turn Stopping into Idle. A failed assertion returns
    // from this helper alone, not from the test that called it.
    void bringTo(RunState state) {
        if (state == Running || state == Stopping)
            plugin.setEnabled(true);
        if (state == Stopping)
            plugin.setEnabled(false);
        ASSERT_EQ(plugin.runState, state);
    }
};

struct HandshakeCase {
    RunState before;
    bool on;
    RunState after;
    // True only for Idle switched on, the one case with no pending tick to carry the loop.
    bool ticksAtOnce;
};

void PrintTo(const HandshakeCase& c, std::ostream* out) {
    *out << runStateName(c.before) << (c.on ? " on" : " off");
}

class Handshake : public HidingLoop, public ::testing::WithParamInterface<HandshakeCase> {};

TEST_P(Handshake, FollowsTheTransitionTable) {
    const HandshakeCase& c = GetParam();
    bringTo(c.before);
    // Zero from Idle, one from Running or Stopping, whose chain still has its tick with the host.
    const std::size_t pendingBefore = world.pendingTimers();
    calls.clear();

    plugin.setEnabled(c.on);

    EXPECT_EQ(plugin.runState, c.after);
    EXPECT_EQ(countOf(Call::IsInGame), c.ticksAtOnce ? 1u : 0u) << "a tick asks IsInGame first";
    if (!c.ticksAtOnce) {
        EXPECT_TRUE(calls.empty()) << "no SDK call without a tick";
    }
    EXPECT_EQ(world.pendingTimers(), c.ticksAtOnce ? 1u : pendingBefore);
}

// All three states with both switches. Stopping switched on goes back to Running without a tick,
// because the pending one simply carries on; a tick at once would start a second chain.
INSTANTIATE_TEST_SUITE_P(EveryStateAndSwitch, Handshake,
                         ::testing::Values(HandshakeCase{Idle, true, Running, true},
                                           HandshakeCase{Idle, false, Idle, false},
                                           HandshakeCase{Running, true, Running, false},
                                           HandshakeCase{Running, false, Stopping, false},
                                           HandshakeCase{Stopping, true, Running, false},
                                           HandshakeCase{Stopping, false, Stopping, false}),
                         PrintedName());

TEST_F(HidingLoop, EnablingTwiceKeepsOneChain) {
    plugin.setEnabled(true);
    plugin.setEnabled(true);
    EXPECT_EQ(world.pendingTimers(), 1u);

    // Ticks fall at 0, 1, 2, 3, 4 and 5 s, the last one due exactly at the end of the advance. A
    // second chain would double the count.
    advanceSeconds(5.0);
    EXPECT_EQ(world.pendingTimers(), 1u);
    // Out of a match: the immediate tick and one a second after it.
    EXPECT_EQ(countOf(Call::SetTimeout), 6u);
}

TEST_F(HidingLoop, DisablingWhileIdleDoesNothing) {
    plugin.setEnabled(false);
    EXPECT_EQ(plugin.runState, Idle);
    EXPECT_EQ(world.pendingTimers(), 0u);
    EXPECT_EQ(world.stats().totalCalls(), 0u);
}

TEST_F(HidingLoop, DisableThenEnableWithinOneDelayKeepsTheChainAndRestoresNothing) {
    offlineMatchWithFills({0.9f});
    plugin.setEnabled(true);
    ASSERT_TRUE(isHidden(0));

    plugin.setEnabled(false);
    plugin.setEnabled(true);
    EXPECT_EQ(plugin.runState, Running);
    EXPECT_EQ(world.pendingTimers(), 1u);

    // Drops the enabling tick's boost read, so the single one counted below belongs to the tick at
    // 0.1 s.
    calls.clear();
    advanceSeconds(0.1);
    EXPECT_TRUE(isHidden(0)) << "no restore pass in between";
    EXPECT_EQ(countOf(Call::GetBoostComponent), 1u) << "the tick ran the hiding pass";
    EXPECT_EQ(world.pendingTimers(), 1u);
}

TEST_F(HidingLoop, DisableLetATickPassThenEnableRestoresOnceAndStartsANewChain) {
    // Only the first car gets hidden, yet the restore pass writes to both, which gives the two
    // SetHidden2 calls below.
    offlineMatchWithFills({0.9f, 0.2f});
    plugin.setEnabled(true);
    plugin.setEnabled(false);

    calls.clear();
    advanceSeconds(0.1);
    EXPECT_EQ(plugin.runState, Idle);
    EXPECT_TRUE(isShown(0));
    EXPECT_EQ(world.pendingTimers(), 0u) << "the stopping tick ends the chain";
    EXPECT_EQ(countOf(Call::GetBoostComponent), 0u) << "the restore pass ignores boost";
    EXPECT_EQ(countOf(Call::SetHidden2), 2u) << "one restore pass over both cars";

    plugin.setEnabled(true);
    EXPECT_TRUE(isHidden(0)) << "the new chain ticks at once";
    EXPECT_EQ(world.pendingTimers(), 1u);
}

TEST_F(HidingLoop, StoppingTickOutsideAnOfflineMatchGoesIdleAndTouchesNoCar) {
    offlineMatchWithFills({0.9f});
    plugin.setEnabled(true);
    plugin.setEnabled(false);
    // Changed while the stopping tick is still pending, so that tick finds itself outside an
    // offline match and skips the restore pass.
    world.setGameKind(GameKind::OnlineMatch);

    calls.clear();
    advanceSeconds(0.1);
    EXPECT_EQ(plugin.runState, Idle);
    EXPECT_EQ(world.pendingTimers(), 0u);
    EXPECT_TRUE(isHidden(0)) << "flags hidden earlier stay as they are";
    // Counting the setters also catches a write that leaves the flag's value unchanged.
    EXPECT_EQ(countOf(Call::SetHidden2) + countOf(Call::SetbHiddenSelf), 0u);
}

class EnablingOutsideAnOfflineMatch : public HidingLoop,
                                      public ::testing::WithParamInterface<GameKind> {};

TEST_P(EnablingOutsideAnOfflineMatch, TicksOnceTouchingNoCarAndWaitsASecond) {
    world.setCarCount(2);
    // A fill that would be hidden in an offline match, so the zero counts below come from the kind
    // of game and not from a lack of cars to hide.
    world.setBoostFill(0, 0.9f);
    world.setGameKind(GetParam());

    plugin.setEnabled(true);

    EXPECT_EQ(countOf(Call::GetGameEventAsServer), 0u);
    EXPECT_EQ(countOf(Call::SetHidden2), 0u);
    EXPECT_EQ(world.pendingDueTimes(), std::vector<sim::Micros>{1'000'000});
}

// Every kind of game but an offline match, in none of which the plug-in
// touches a car.
constexpr std::array everyOtherContext{GameKind::None, GameKind::OnlineMatch, GameKind::Freeplay,
                                       GameKind::CustomTraining};
static_assert(everyGameKindBut(GameKind::OfflineMatch, everyOtherContext),
              "a kind of game of sim::gameKinds is missing from everyOtherContext");

INSTANTIATE_TEST_SUITE_P(EveryOtherContext, EnablingOutsideAnOfflineMatch,
                         ::testing::ValuesIn(everyOtherContext), PrintedName());

TEST_F(HidingLoop, EnablingInsideAnOfflineMatchHidesBeforeReturningAndWaitsATenth) {
    offlineMatchWithFills({0.8f, 0.5f});

    // No time passes after this call, so the flags checked below were set by the tick inside it.
    plugin.setEnabled(true);

    EXPECT_TRUE(isHidden(0));
    EXPECT_TRUE(isShown(1));
    EXPECT_EQ(world.pendingDueTimes(), std::vector<sim::Micros>{100'000});
}

TEST_F(HidingLoop, EachTickChoosesTheNextDelayFromItsOwnContext) {
    offlineMatchWithFills({0.9f});
    plugin.setEnabled(true);  // t=0, in a match: next at 0.1
    world.setGameKind(GameKind::OnlineMatch);

    advanceSeconds(0.1);  // this tick sees the online match: next a second later
    EXPECT_EQ(world.pendingDueTimes(), std::vector<sim::Micros>{1'100'000});

    world.setGameKind(GameKind::OfflineMatch);
    // Below the range, so the next pass must show the car; until then the stale hidden flag proves
    // that no pass has run.
    world.setBoostFill(0, 0.1f);
    // Stops at 1.0 s, just short of the tick due at 1.1 s. Returning to the match does not bring
    // that tick forward.
    advanceSeconds(0.9);
    EXPECT_TRUE(isHidden(0)) << "no pass until the next tick";
    advanceSeconds(0.1);
    EXPECT_TRUE(isShown(0)) << "the tick at 1.1 s runs the pass";
    EXPECT_EQ(world.pendingDueTimes(), std::vector<sim::Micros>{1'200'000});
}

TEST_F(HidingLoop, FlagsFollowTheFillOnEveryTickInsideAMatch) {
    offlineMatchWithFills({0.5f});
    plugin.setEnabled(true);
    EXPECT_TRUE(isShown(0));

    world.setBoostFill(0, 0.8f);
    advanceSeconds(0.1);
    EXPECT_TRUE(isHidden(0));

    world.setBoostFill(0, 0.7f);
    advanceSeconds(0.1);
    EXPECT_TRUE(isShown(0));
    // One read for the one car at each of the ticks at 0, 0.1 and 0.2 s.
    EXPECT_EQ(countOf(Call::GetPercentBoostFull), 3u);
}

}  // namespace
