#include "bakkesmod/wrappers/GameWrapper.h"

#include "pluginsdk/sdk_internal.h"

using sim::Call;
using sim::GameKind;
using sim::World;
using namespace sim::detail;

// The address is the world that made this wrapper; the host keeps the two
// alive together.

GameWrapper::GameWrapper(std::uintptr_t address) : memory_address(address) {}
GameWrapper::~GameWrapper() {}

namespace {
bool answer(std::uintptr_t address, Call question, bool (*test)(GameKind)) {
    auto* world = objectAt<World>(address);
    const bool result = world != nullptr && test(world->gameKind());
    record(question, {}, result ? 1.0 : 0.0);
    return result;
}
}  // namespace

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
    auto* world = objectAt<World>(memory_address);
    const bool present = world != nullptr && world->eventPresent();
    record(Call::GetGameEventAsServer, {present ? "event" : "null"});
    return ServerWrapper(present ? addressOf(&world->event()) : std::uintptr_t{0});
}

void GameWrapper::SetTimeout(std::function<void(GameWrapper*)> callback, float delaySeconds) {
    auto* world = objectAt<World>(memory_address);
    record(Call::SetTimeout, {}, delaySeconds);
    if (world != nullptr)
        world->schedule(World::delayToMicros(delaySeconds), std::move(callback));
}
