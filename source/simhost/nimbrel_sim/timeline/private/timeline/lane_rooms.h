// The three bands of a lane in which its tags and notes may stand.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>

#include "timeline/column_room.h"

namespace nimbrel_sim {

// A box of the picture that labels keep clear of.
struct Box {
    double left;
    double right;
    double top;
    double bottom;
};

// Three horizontal bands of one car's lane where its tags and notes may go,
// each with the columns that lines and other labels already take there.
class LaneRooms {
public:
    enum Slot { Top, Middle, Bottom };

    // Every band starts with the columns of the commands' lines taken.
    LaneRooms(double laneTop, double laneHeight, const ColumnRoom& commandLines);

    // What a line covers, its stroke included.
    void takeLine(const Box& box);

    // The first of `slots` with room for a label `width` wide, of `size`
    // pixels, inside [from, to] and as near to `preferred` as it can; the
    // room is then taken, with a clearance around the label.
    struct Place {
        double left;
        double baseline;
    };
    std::optional<Place> place(double from, double to, double width, double size, double preferred,
                               std::initializer_list<Slot> slots);

private:
    static constexpr double bandHeight = 13;

    std::array<ColumnRoom, 3> rooms_;
    std::array<double, 3> bandTops_{};
};

}  // namespace nimbrel_sim
