// Where a car's lane puts its labels, without drawing it: each tag, off-scale
// label and note keeps clear of every line the lane draws, the band's edges,
// the fill's line, the marks of fills off the scale, and the commands' lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "support/test_names.h"
#include "timeline/lane_layout.h"
#include "timeline/recorder.h"
#include "timeline/section_layout.h"
#include "timeline/style.h"
#include "timeline/text_width.h"

using namespace nimbrel_sim;

namespace {

constexpr sim::Micros second = 1'000'000;

// What a line covers, its stroke included.
struct Box {
    double left;
    double right;
    double top;
    double bottom;

    bool overlaps(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "(" << box.left << ", " << box.top << ")-(" << box.right << ", " << box.bottom
               << ")";
}

// The segments of a path of M, H and V steps, each `halfWidth` to a side.
void addPath(std::vector<Box>& boxes, const std::string& data, double halfWidth) {
    const std::regex step("([MHV])(-?[0-9.]+)(?: (-?[0-9.]+))?");
    double x = 0;
    double y = 0;
    for (auto match = std::sregex_iterator(data.begin(), data.end(), step);
         match != std::sregex_iterator(); ++match) {
        const char command = (*match)[1].str()[0];
        const double value = std::stod((*match)[2]);
        if (command == 'M') {
            x = value;
            y = std::stod((*match)[3]);
        } else if (command == 'H') {
            boxes.push_back({std::min(x, value), std::max(x, value), y - halfWidth, y + halfWidth});
            x = value;
        } else {
            boxes.push_back({x - halfWidth, x + halfWidth, std::min(y, value), std::max(y, value)});
            y = value;
        }
    }
}

// Every line of the lane, and the commands' lines through it.
std::vector<Box> linesOf(const LaneLayout& lane, const SectionLayout& layout, double top) {
    std::vector<Box> lines;
    addPath(lines, lane.bandEdges, 0.5);
    addPath(lines, lane.solidLine, 1.1);
    addPath(lines, lane.dottedLine, 1);
    for (const LaneLayout::OffScaleTick& tick : lane.offScale) {
        const double tickTop = tick.above ? tick.edge : tick.edge - offScaleTickHeight;
        lines.push_back({tick.x - offScaleTickHalfWidth, tick.x + offScaleTickHalfWidth, tickTop,
                         tickTop + offScaleTickHeight});
    }
    for (const SectionLayout::PlacedMark& mark : layout.marks()) {
        const double x = layout.x(mark.at);
        lines.push_back({x - 0.5, x + 0.5, top, top + laneHeight});
    }
    return lines;
}

Box boxOf(const PlacedLabel& label) {
    return {label.left, label.left + textWidth(label.text, label.size, label.bold),
            label.baseline - textAscent(label.size), label.baseline + textDescent(label.size)};
}

// One car for four seconds in an offline match with its event and the
// plug-in on, acting in a range whose band may stand in a room of the lane.
struct LaneCase {
    const char* name;
    RangeView range;
    std::vector<CarSample> car;
    std::vector<sim::Micros> commands;
    std::vector<std::string> labels;  // that must find room
};

void PrintTo(const LaneCase& laneCase, std::ostream* out) {
    *out << laneCase.name;
}

RecordedRun runOf(const LaneCase& laneCase) {
    RecordedRun run;
    run.name = "lane.nsim";
    run.end = 4 * second;
    run.context.push_back(
        {0, {sim::GameKind::OfflineMatch, true, PluginState::On, laneCase.range, "\"(a,b)\""}});
    run.cars.push_back(laneCase.car);
    for (const sim::Micros at : laneCase.commands)
        run.marks.push_back({at, "run 1"});
    return run;
}

// A band whose edges lie between the lane's rooms for labels.
constexpr RangeView betweenTheRooms{0.6f, 0.75f};

class LaneLabels : public ::testing::TestWithParam<LaneCase> {};

TEST_P(LaneLabels, KeepClearOfEveryLine) {
    const RecordedRun run = runOf(GetParam());
    const SectionLayout layout(run, 80, false);
    const LaneLayout lane = layOutLane(run, layout, 0);
    const std::vector<Box> lines = linesOf(lane, layout, layout.laneTop(0));

    std::vector<std::string> placed;
    for (const PlacedLabel& label : lane.labels) {
        placed.push_back(label.text);
        const Box box = boxOf(label);
        for (const Box& line : lines)
            EXPECT_FALSE(box.overlaps(line)) << label.text << " " << box << " over " << line;
    }
    for (const std::string& text : GetParam().labels)
        EXPECT_TRUE(std::find(placed.begin(), placed.end(), text) != placed.end())
            << "no room for " << text << ", placed: " << ::testing::PrintToString(placed);
}

const LaneCase laneCases[] = {
    // Low in the lane, so that only the band's edges stand in the top room,
    // where the tag would go first.
    {"AHiddenTagBesideTheBandsEdges",
     {0.8f, 0.9f},
     {{0, CarState{true, true, 0.3f, 1, 1}}},
     {},
     {"hidden"}},
    // The label of a fill over a full tank for a moment, beside the line of
    // the next fill, which runs through the top room.
    {"AnOffScaleLabelBesideTheNextFillsLine",
     betweenTheRooms,
     {{0, CarState{true, true, 1.5f, 0, 0}}, {second / 100, CarState{true, true, 0.85f, 0, 0}}},
     {},
     {"fill 150 %, off the scale"}},
    // Notes between the lines of commands.
    {"ANoteBetweenCommandsLines",
     betweenTheRooms,
     {{0, CarState{true, false, 0.0f, 0, 0}}, {2 * second, CarState{false, true, 0.5f, 0, 0}}},
     {second / 2, second, 3 * second},
     {"no boost component", "null in the car list"}},
};

INSTANTIATE_TEST_SUITE_P(Lanes, LaneLabels, ::testing::ValuesIn(laneCases), PrintedName());

}  // namespace
