#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "sim/instrumentation.h"

// A reference model of the hiding loop, written from its rules alone and
// sharing no code with the plug-in, so that a comparison step by step shows
// where the two part.
//
// Handshake, on the switch being set:
//   Idle      on: Running, and a tick at once    off: nothing
//   Running   on: nothing                        off: Stopping
//   Stopping  on: Running, no tick               off: nothing
// A tick that finds Stopping goes Idle, runs the restore pass and schedules
// nothing. Otherwise, inside an offline match it runs the hiding pass and
// schedules the next tick 0.1 s later; outside one the next tick comes 1 s
// later.
// The hiding pass, when the event exists, sets both flags of every listed car
// that has a boost component: 1 when the fill lies in the range, else 0. The
// restore pass, only inside an offline match and when the event exists, sets
// both flags of every listed car to 0.
namespace reference {

enum class Run { Idle, Running, Stopping };
enum class Game { None, OfflineMatch, OnlineMatch };

struct CarModel {
    bool listed = true;  // false: the car list holds a null in its place
    bool hasBoost = true;
    bool fillInRange = false;
    std::uint32_t hidden2 = 0;
    std::uint32_t hiddenSelf = 0;
};

struct LoopModel {
    static constexpr sim::Micros inMatchDelay = 100'000;
    static constexpr sim::Micros outOfMatchDelay = 1'000'000;

    Run run = Run::Idle;
    sim::Micros now = 0;
    std::optional<sim::Micros> pendingTick;  // when the one pending tick is due
    Game game = Game::None;
    bool eventExists = true;
    std::array<CarModel, 3> cars{};

    void setSwitch(bool on) {
        switch (run) {
            case Run::Idle:
                if (on) {
                    run = Run::Running;
                    tick();
                }
                break;
            case Run::Running:
                if (!on)
                    run = Run::Stopping;
                break;
            case Run::Stopping:
                if (on)
                    run = Run::Running;
                break;
        }
    }

    void advance(sim::Micros duration) {
        const sim::Micros end = now + duration;
        while (pendingTick && *pendingTick <= end) {
            now = *pendingTick;
            pendingTick.reset();
            tick();
        }
        now = end;
    }

private:
    void tick() {
        if (run == Run::Stopping) {
            run = Run::Idle;
            restorePass();
            return;
        }
        if (game == Game::OfflineMatch) {
            hidingPass();
            pendingTick = now + inMatchDelay;
        } else {
            pendingTick = now + outOfMatchDelay;
        }
    }

    void hidingPass() {
        if (!eventExists)
            return;
        for (CarModel& car : cars) {
            if (!car.listed || !car.hasBoost)
                continue;
            car.hidden2 = car.hiddenSelf = car.fillInRange ? 1 : 0;
        }
    }

    void restorePass() {
        if (game != Game::OfflineMatch || !eventExists)
            return;
        for (CarModel& car : cars) {
            if (car.listed)
                car.hidden2 = car.hiddenSelf = 0;
        }
    }
};

}  // namespace reference
