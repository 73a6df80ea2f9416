// Where one car's lane puts each of its parts, its labels placed clear of its lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "timeline/recorder.h"
#include "timeline/section_layout.h"
#include "timeline/style.h"

namespace nimbrel_sim {

// A text the picture writes where a layout found room for it.
struct PlacedLabel {
    double left;
    double baseline;
    std::string text;
    double size;
    const char* colour;
    bool bold;
};

// One car's lane: what lies where, and the tooltip of each part that has
// one. Worked out a lane at a time, as the lane is drawn, so that a picture
// of many cars holds one lane's parts at once.
struct LaneLayout {
    // A span of time over the lane's height.
    struct Span {
        double left;
        double right;
        std::string tooltip;
    };
    // The active range's band, between two fills.
    struct Band {
        Span span;
        double upper;
        double lower;
    };
    // A span in which the game does not show the car as it shows others.
    struct HiddenSpan {
        Span span;
        const HiddenLook* look;
    };
    // A fill off the scale starts at `x`: its tick's tip touches the lane's
    // edge at `edge`, above a full tank or below an empty one.
    struct OffScaleTick {
        double x;
        double edge;
        bool above;
        std::string tooltip;
    };

    std::vector<Span> absences;  // no car
    std::vector<Band> bands;
    std::string bandEdges;  // path data
    std::vector<HiddenSpan> hiddenSpans;
    // The fill's step line, as path data: solid while the car is in the
    // list, dotted while the list holds a null in its place.
    std::string solidLine;
    std::string dottedLine;
    std::vector<OffScaleTick> offScale;
    // The hidden spans' tags, the off-scale fills' labels and the notes, in
    // the order they found room.
    std::vector<PlacedLabel> labels;
};

// In the frame that the car's group is drawn in: where the car's lane lies
// less its group's shift (SectionLayout::laneShift).
LaneLayout layOutLane(const RecordedRun& run, const SectionLayout& layout, std::size_t car);

}  // namespace nimbrel_sim
