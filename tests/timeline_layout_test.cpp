// Where a section of the timeline picture puts things, without drawing it:
// the ticks of the time axis, the rows of the commands' labels, the crowds of
// markers for the commands that found no room, and the lanes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "timeline/recorder.h"
#include "timeline/section_layout.h"
#include "timeline/style.h"
#include "timeline/text_width.h"

using namespace nimbrel_sim;

namespace {

constexpr double plotLeft = 80;
constexpr double legendHeight = 40;

RecordedRun runOf(sim::Micros end, std::vector<Mark> marks = {}, std::size_t cars = 0) {
    RecordedRun run;
    run.name = "layout.nsim";
    run.end = end;
    run.marks = std::move(marks);
    run.cars.resize(cars, {{0, std::nullopt}});
    return run;
}

struct TickCase {
    sim::Micros end;
    std::vector<std::string> labels;
};

void PrintTo(const TickCase& tickCase, std::ostream* out) {
    *out << "a run of " << tickCase.end << " microseconds";
}

class Ticks : public ::testing::TestWithParam<TickCase> {};

// A 1-2-5 step gives at most about a dozen ticks, from 0 to the run's end, and
// a run shorter than a second spans a second.
TEST_P(Ticks, StepOneTwoFiveFromTheStartToTheEnd) {
    const SectionLayout layout(runOf(GetParam().end), legendHeight, 0, plotLeft);
    std::vector<std::string> labels;
    for (const SectionLayout::Tick& tick : layout.ticks())
        labels.push_back(tick.label);
    EXPECT_EQ(labels, GetParam().labels);
    ASSERT_FALSE(layout.ticks().empty());
    EXPECT_DOUBLE_EQ(layout.ticks().front().x, plotLeft);
    for (std::size_t index = 1; index < layout.ticks().size(); ++index) {
        EXPECT_NEAR(layout.ticks()[index].x - layout.ticks()[index - 1].x,
                    layout.ticks()[1].x - layout.ticks()[0].x, 1e-9);
    }
    EXPECT_LE(layout.ticks().back().x, plotRight + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    RunLengths, Ticks,
    ::testing::Values(TickCase{0,
                               {"0.0 s", "0.1 s", "0.2 s", "0.3 s", "0.4 s", "0.5 s", "0.6 s",
                                "0.7 s", "0.8 s", "0.9 s", "1.0 s"}},
                      TickCase{2'500'000, {"0.0 s", "0.5 s", "1.0 s", "1.5 s", "2.0 s", "2.5 s"}},
                      TickCase{15'000'000,
                               {"0 s", "2 s", "4 s", "6 s", "8 s", "10 s", "12 s", "14 s"}},
                      TickCase{100'000'000'000,
                               {"0 s", "10000 s", "20000 s", "30000 s", "40000 s", "50000 s",
                                "60000 s", "70000 s", "80000 s", "90000 s", "100000 s"}}),
    [](const ::testing::TestParamInfo<TickCase>& info) {
        return "Micros" + std::to_string(info.param.end);
    });

TEST(SectionLayout, CommandsOfOneInstantShareALabel) {
    const SectionLayout layout(
        runOf(10'000'000, {{2'000'000, "match offline"}, {2'000'000, "load"}, {5'000'000, "x"}}),
        legendHeight, 0, plotLeft);
    ASSERT_EQ(layout.marks().size(), 2u);
    EXPECT_EQ(layout.marks()[0].label, "match offline, load");
    EXPECT_EQ(layout.marks()[0].row, 0);
    EXPECT_EQ(layout.marks()[1].label, "x");
}

// The label of a placed mark, left to right.
struct Span {
    double left;
    double right;
};

Span labelOf(const SectionLayout& layout, const SectionLayout::PlacedMark& mark) {
    const double x = layout.x(mark.at);
    const double width = textWidth(mark.label, markSize);
    return mark.toTheLeft ? Span{x - 3 - width, x - 3} : Span{x + 3, x + 3 + width};
}

bool closer(const Span& a, const Span& b, double gap) {
    return a.left < b.right + gap && b.left < a.right + gap;
}

// Many commands at random times, some close together: two labels of a row
// keep their clearance, no command's line runs through a label in a row
// below its own, and every label stays inside the picture.
TEST(SectionLayout, PlacedLabelsKeepClearOfOneAnotherAndOfTheLines) {
    std::mt19937 random(17);
    std::vector<Mark> marks;
    marks.reserve(300);
    sim::Micros at = 0;
    for (int mark = 0; mark < 300; ++mark) {
        at += static_cast<sim::Micros>(random() % 400'000);
        marks.push_back({at, std::string(1 + random() % 30, 'w')});
    }
    const SectionLayout layout(runOf(at, marks), legendHeight, 0, plotLeft);

    int placed = 0;
    for (const SectionLayout::PlacedMark& mark : layout.marks()) {
        if (mark.row < 0)
            continue;
        ++placed;
        const Span label = labelOf(layout, mark);
        EXPECT_GE(label.left, plotLeft) << mark.label << " at " << mark.at;
        EXPECT_LE(label.right, pictureWidth - 6) << mark.label << " at " << mark.at;
        for (const SectionLayout::PlacedMark& other : layout.marks()) {
            if (&other == &mark || other.row < 0)
                continue;
            if (other.row == mark.row) {
                EXPECT_FALSE(closer(label, labelOf(layout, other), clearance))
                    << "labels at " << mark.at << " and " << other.at << " in row " << mark.row;
            }
            // The line of `other` runs down from its own row.
            const double line = layout.x(other.at);
            if (other.row < mark.row) {
                EXPECT_FALSE(closer(label, {line - 0.5, line + 0.5}, clearance))
                    << "the line at " << other.at << " crosses the label at " << mark.at;
            }
        }
    }
    // The test means something only if many labels found a row, and some none.
    EXPECT_GT(placed, 20);
    EXPECT_LT(placed, static_cast<int>(layout.marks().size()));
}

// A crowd of commands in one moment cannot take the room of a command that
// stands alone. Those that find no row are counted, each once, in notes
// beside their markers, never over a marker or a line, and a crowd's tooltip
// lists its first forty.
TEST(SectionLayout, ACrowdIsCountedAndACommandAloneKeepsItsLabel) {
    std::vector<Mark> marks;
    marks.reserve(61);
    for (int mark = 0; mark < 60; ++mark) {
        marks.push_back(
            {10'000'000 + mark * 1000, "set nimbrel_boost_range " + std::to_string(mark)});
    }
    marks.push_back({60'000'000, "match online"});
    const SectionLayout layout(runOf(100'000'000, marks), legendHeight, 0, plotLeft);

    ASSERT_EQ(layout.marks().size(), 61u);
    EXPECT_EQ(layout.marks().back().row, 0);
    std::size_t unplaced = 0;
    for (const SectionLayout::PlacedMark& mark : layout.marks())
        unplaced += mark.row < 0 ? 1 : 0;
    ASSERT_GT(unplaced, 40u);

    std::size_t counted = 0;
    bool longCrowd = false;
    for (const SectionLayout::Crowd& crowd : layout.crowds()) {
        const std::size_t count = std::stoul(crowd.text);
        EXPECT_EQ(crowd.text, std::to_string(count) + " commands");
        counted += count;
        std::size_t listed = 0;
        for (std::size_t at = crowd.tooltip.find(" at "); at != std::string::npos;
             at = crowd.tooltip.find(" at ", at + 1)) {
            ++listed;
        }
        EXPECT_EQ(listed, std::min<std::size_t>(count, 40)) << crowd.tooltip;
        if (count > 40) {
            longCrowd = true;
            EXPECT_TRUE(crowd.tooltip.ends_with("; and " + std::to_string(count - 40) + " more"))
                << crowd.tooltip;
        }
        const Span note{crowd.left, crowd.left + textWidth(crowd.text, noteSize)};
        for (const SectionLayout::PlacedMark& mark : layout.marks()) {
            const double x = layout.x(mark.at);
            const double half = mark.row < 0 ? 3.5 : 0.5;
            EXPECT_FALSE(closer(note, {x - half, x + half}, clearance))
                << crowd.text << " over the command at " << mark.at;
        }
    }
    EXPECT_EQ(counted, unplaced);
    EXPECT_TRUE(longCrowd);
}

TEST(SectionLayout, LanesFollowOneAnotherBelowTheRowsOfLabels) {
    const SectionLayout bare(runOf(10'000'000, {}, 3), legendHeight, 100, plotLeft);
    const SectionLayout labelled(runOf(10'000'000, {{1'000'000, "load"}}, 3), legendHeight, 100,
                                 plotLeft);
    // A row of labels pushes the lanes down by its height.
    EXPECT_DOUBLE_EQ(labelled.laneTop(0) - bare.laneTop(0), markRowHeight);
    for (const SectionLayout* layout : {&bare, &labelled}) {
        EXPECT_DOUBLE_EQ(layout->laneTop(1) - layout->laneTop(0), laneHeight + laneGap);
        EXPECT_DOUBLE_EQ(layout->lanesBottom(), layout->laneTop(2) + laneHeight);
        EXPECT_DOUBLE_EQ(layout->height(), layout->lanesBottom() - 100 + axisHeight);
        EXPECT_GT(layout->laneTop(0), layout->stripTop());
    }
    // A full tank at the lane's top, an empty one at its bottom, and fills
    // beyond them on the edges.
    const double top = bare.laneTop(1);
    const double bottom = top + laneHeight;
    EXPECT_DOUBLE_EQ(bare.fillY(1, 1.0f), top);
    EXPECT_DOUBLE_EQ(bare.fillY(1, 0.0f), bottom);
    EXPECT_DOUBLE_EQ(bare.fillY(1, 0.25f), bottom - laneHeight / 4);
    EXPECT_DOUBLE_EQ(bare.fillY(1, 7.0f), top);
    EXPECT_DOUBLE_EQ(bare.fillY(1, -7.0f), bottom);
    EXPECT_DOUBLE_EQ(bare.fillY(1, INFINITY), top);
}

}  // namespace
