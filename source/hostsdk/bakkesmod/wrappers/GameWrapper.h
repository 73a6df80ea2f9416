// The SDK's handle to the game as a whole: the kind of game, and its event.
#pragma once

#include <cstdint>
#include <functional>

#include "bakkesmod/sdk_api.h"
#include "bakkesmod/wrappers/ServerWrapper.h"

// The host's view of the game as a whole. The host owns it and hands the
// plug-in a shared handle.
class BAKKESMOD_SDK_API GameWrapper {
public:
    explicit GameWrapper(std::uintptr_t address);
    GameWrapper(const GameWrapper&) = delete;
    GameWrapper& operator=(const GameWrapper&) = delete;
    ~GameWrapper();

    bool IsInGame() const;
    bool IsInOnlineGame() const;
    bool IsInFreeplay() const;
    bool IsInCustomTraining() const;

    // Null when no game event is running.
    ServerWrapper GetGameEventAsServer() const;

    // Runs `callback` once, `delaySeconds` later, on the host's thread.
    void SetTimeout(std::function<void(GameWrapper*)> callback, float delaySeconds);

private:
    std::uintptr_t memory_address;
};
