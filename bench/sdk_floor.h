#pragma once

#include "bakkesmod/wrappers/GameWrapper.h"

namespace nimbrel::bench {

// The hiding pass written out by hand as nothing but the SDK calls it has to
// make: the event, its car list, the count before each index, Get, the truth
// test of each handle (also SDK calls, and a handle may be null),
// GetBoostComponent, GetPercentBoostFull and both setters. No implementation
// of the pass can do less, so its cost is the floor the plug-in's pass is
// measured against. Defined in its own file, like the plug-in's pass, so that
// both are called out of line and instruction counts can be taken for either
// function alone.
void sdkFloorPass(GameWrapper& game, float lower, float upper);

// The restore pass written out the same way: the four questions that tell an
// offline match, then the event, its car list, the count before each index,
// Get, the car's truth test and both setters at 0. The boost component is
// never asked for.
void sdkFloorRestore(GameWrapper& game);

// A tick written out the same way: the four questions that tell an offline
// match, the floor pass inside one, and SetTimeout of the next tick with the
// plug-in's delays. Its callback holds only a pointer, the least a callback
// can hold.
class FloorTicker {
public:
    FloorTicker(GameWrapper& game, float lower, float upper)
        : game_(game), lower_(lower), upper_(upper) {}

    void tick();

private:
    GameWrapper& game_;
    float lower_;
    float upper_;
};

}  // namespace nimbrel::bench
