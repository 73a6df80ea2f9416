/*
 * Walks the match's cars through bare SDK calls, keeping no state between passes; one call to
 * tick() starts a chain in which each tick schedules the next.
 */
#include "sdk_floor.h"

#include <cstdint>

#include "bakkesmod/wrappers/ArrayWrapper.h"
#include "bakkesmod/wrappers/BoostWrapper.h"
#include "bakkesmod/wrappers/CarWrapper.h"
#include "bakkesmod/wrappers/ServerWrapper.h"

namespace nimbrel::bench {

void sdkFloorPass(GameWrapper& game, float lower, float upper) {
    ServerWrapper server = game.GetGameEventAsServer();
    if (!server)
        return;
    ArrayWrapper<CarWrapper> cars = server.GetCars();
    for (std::int32_t index = 0; index < cars.Count(); ++index) {
        CarWrapper car = cars.Get(index);
        if (!car)
            continue;
        BoostWrapper boost = car.GetBoostComponent();
        // A car skipped here keeps whatever flags it had.
        if (!boost)
            continue;
        const float fill = boost.GetPercentBoostFull();
        // Both bounds count as inside: with 0.75 to 1.0, a fill of 0.75 gives 1 and 0.3 gives 0.
        // NaN fails the comparison, so that car is shown.
        const std::uint32_t hidden = lower <= fill && fill <= upper ? 1 : 0;
        car.SetHidden2(hidden);
        car.SetbHiddenSelf(hidden);
    }
}

void sdkFloorRestore(GameWrapper& game) {
    // Short-circuiting is part of the call sequence: outside a game only the first question is
    // asked.
    if (!game.IsInGame() || game.IsInOnlineGame() || game.IsInFreeplay() ||
        game.IsInCustomTraining())
        return;
    ServerWrapper server = game.GetGameEventAsServer();
    if (!server)
        return;
    ArrayWrapper<CarWrapper> cars = server.GetCars();
    for (std::int32_t index = 0; index < cars.Count(); ++index) {
        CarWrapper car = cars.Get(index);
        if (!car)
            continue;
        car.SetHidden2(0);
        car.SetbHiddenSelf(0);
    }
}

void FloorTicker::tick() {
    const bool offline = game_.IsInGame() && !game_.IsInOnlineGame() && !game_.IsInFreeplay() &&
                         !game_.IsInCustomTraining();
    if (offline)
        sdkFloorPass(game_, lower_, upper_);
    // The callback keeps `this`, so the ticker must outlive the pending timer.
    game_.SetTimeout([this](GameWrapper*) { tick(); }, offline ? 0.1f : 1.0f);
}

}  // namespace nimbrel::bench
