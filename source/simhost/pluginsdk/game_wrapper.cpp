// The simulated SDK's game wrapper and server.
#include "bakkesmod/wrappers/GameWrapper.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "sdk_internal.h"

using sim::Call;
using sim::GameKind;
using sim::World;
using sim::WorldState;
using namespace sim::detail;

// The address is the state of the world that made this wrapper; the host keeps
// the two alive together.

GameWrapper::GameWrapper(std::uintptr_t address) : memory_address(address) {}
GameWrapper::~GameWrapper() {}

namespace {
constexpr std::string_view nullGame = "null game wrapper";

// Shared path of the four questions below: a null address faults before the test runs, otherwise
// the answer is recorded as 1 or 0. The test is a plain function pointer, so the lambdas passed
// here cannot capture anything.
bool answer(std::uintptr_t address, Call question, bool (*test)(GameKind)) {
    const bool result = test(objectOrFault<WorldState>(address, question, nullGame).gameKind);
    record(question, {}, result ? 1.0 : 0.0);
    return result;
}
}  // namespace

// True for every kind but None, so an offline match counts here although the three narrower
// questions all answer false for it.
bool GameWrapper::IsInGame() const {
    return answer(memory_address, Call::IsInGame, [](GameKind k) { return k != GameKind::None; });
}

bool GameWrapper::IsInOnlineGame() const {
    return answer(memory_address, Call::IsInOnlineGame,
                  [](GameKind k) { return k == GameKind::OnlineMatch; });
}

bool GameWrapper::IsInFreeplay() const {
    return answer(memory_address, Call::IsInFreeplay,
                  [](GameKind k) { return k == GameKind::Freeplay; });
}

bool GameWrapper::IsInCustomTraining() const {
    return answer(memory_address, Call::IsInCustomTraining,
                  [](GameKind k) { return k == GameKind::CustomTraining; });
}

ServerWrapper GameWrapper::GetGameEventAsServer() const {
    auto& world = objectOrFault<WorldState>(memory_address, Call::GetGameEventAsServer, nullGame);
    // Read once, so that the recorded target and the returned wrapper agree.
    const bool present = world.eventPresent;
    record(Call::GetGameEventAsServer, {present ? "event" : "null"});
    // With no event the wrapper is made from 0, which isNullAddress() takes as null; the caller
    // gets a null wrapper, not a fault.
    return ServerWrapper(present ? addressOf(&world.event) : std::uintptr_t{0});
}

void GameWrapper::SetTimeout(std::function<void(GameWrapper*)> callback, float delaySeconds) {
    auto& world = objectOrFault<WorldState>(memory_address, Call::SetTimeout, nullGame);
    // Recorded before the checks, so a refused timer still shows up as a call with its delay.
    record(Call::SetTimeout, {}, delaySeconds);
    // Written as a negated comparison to catch NaN, for which every ordering test is false;
    // `delaySeconds < 0` would let it through. A delay of 0 passes.
    if (!(delaySeconds >= 0.0f)) {
        // NaN keeps this fixed spelling because printf's own may vary in sign between platforms;
        // other delays are formatted, -1.5 as "-1.5".
        char delay[32] = "nan";
        if (!std::isnan(delaySeconds))
            std::snprintf(delay, sizeof delay, "%g", static_cast<double>(delaySeconds));
        WrapperAccess::fault(
            Call::SetTimeout, "game",
            std::string("the module called SetTimeout with a delay of ") + delay + " s");
    }
    // Checked after the delay, so a call wrong in both ways is reported for its delay.
    if (!callback) {
        WrapperAccess::fault(Call::SetTimeout, "game",
                             "the module called SetTimeout with an empty callback");
    }
    world.schedule(World::delayToMicros(delaySeconds), std::move(callback));
}
