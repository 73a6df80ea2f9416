// A lane's bands of room, each starting with the commands' lines taken.
#include "timeline/lane_rooms.h"

#include "timeline/style.h"
#include "timeline/text_width.h"

namespace nimbrel_sim {

LaneRooms::LaneRooms(double laneTop, double laneHeight, const ColumnRoom& commandLines)
    : rooms_{commandLines, commandLines, commandLines} {
    // Below a full tank's line, and above an empty tank's line and the bar
    // that underlines a hidden span.
    bandTops_[Top] = laneTop + 8;
    bandTops_[Middle] = laneTop + (laneHeight - bandHeight) / 2;
    bandTops_[Bottom] = laneTop + laneHeight - 11 - bandHeight;
}

void LaneRooms::takeLine(const Box& box) {
    for (int slot = Top; slot <= Bottom; ++slot) {
        if (box.bottom >= bandTops_[slot] && box.top <= bandTops_[slot] + bandHeight)
            rooms_[slot].take(box.left, box.right);
    }
}

std::optional<LaneRooms::Place> LaneRooms::place(double from, double to, double width, double size,
                                                 double preferred,
                                                 std::initializer_list<Slot> slots) {
    const double padded = width + 2 * clearance;
    for (const Slot slot : slots) {
        ColumnRoom& room = rooms_[slot];
        if (const std::optional<double> left = room.find(from, to, padded, preferred - clearance)) {
            room.take(*left, *left + padded);
            const double textHeight = textAscent(size) + textDescent(size);
            return Place{*left + clearance,
                         bandTops_[slot] + (bandHeight - textHeight) / 2 + textAscent(size)};
        }
    }
    return std::nullopt;
}

}  // namespace nimbrel_sim
