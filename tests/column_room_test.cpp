// The label layout's free columns, the primitive every label of the timeline
// is placed with, on its own.

#include <gtest/gtest.h>

#include <optional>

#include "timeline/column_room.h"

namespace {

using nimbrel_sim::ColumnRoom;

// A band from 0 to 100 pixels in which something covers 40.3 to 42.6: it
// takes columns 40, 41 and 42, and an interval that touches any of them is
// not free.
ColumnRoom bandWithColumns40To42Taken() {
    ColumnRoom room(0, 100);
    room.take(40.3, 42.6);
    return room;
}

struct Interval {
    double from;
    double to;
    bool free;
};

TEST(ColumnRoom, AnIntervalIsFreeUnlessItTouchesATakenColumn) {
    const ColumnRoom room = bandWithColumns40To42Taken();
    const Interval cases[] = {
        {0, 39.9, true},      // ends short of the first taken column
        {0, 40, false},       // ends on it
        {42.9, 60, false},    // starts on the last one
        {43, 60, true},       // starts after it
        {41.2, 41.4, false},  // inside
        {10, 90, false},      // around all three
        {-50, 39.5, true},    // clipped to the band on the left
        {43, 500, true},      // and on the right
    };
    for (const Interval& interval : cases) {
        EXPECT_EQ(room.isFree(interval.from, interval.to), interval.free)
            << "[" << interval.from << ", " << interval.to << "]";
    }
}

TEST(ColumnRoom, FindsTheFreeIntervalWhoseLeftLiesNearestThePreferredOne) {
    const ColumnRoom room = bandWithColumns40To42Taken();
    // A left on column c takes c to c + 10: 29 is the last before the taken
    // columns, 43 the first after them.
    EXPECT_EQ(room.find(0, 100, 10, 35), 29.0);
    EXPECT_EQ(room.find(0, 100, 10, 41), 43.0);
    // Only inside [from, to].
    EXPECT_EQ(room.find(0, 45, 10, 41), 29.0);
    EXPECT_EQ(room.find(30, 52, 10, 41), std::nullopt);
    // An interval whose last column is taken is no room, however near.
    ColumnRoom endTaken(0, 100);
    endTaken.take(50, 50);
    EXPECT_EQ(endTaken.find(40, 50, 10, 40), std::nullopt);
    EXPECT_EQ(endTaken.find(40, 51, 10, 40), std::nullopt);
    EXPECT_EQ(endTaken.find(40, 61, 10, 40), 51.0);
}

}  // namespace
